/*
 * Keeps one flag and signals real changes only: deactivating twice emits once.
 */
#include "view_model/controls/auto_mode.h"

bool AutoMode::toggle()
{
    m_active = !m_active;
    Q_EMIT activeChanged();
    return m_active;
}

void AutoMode::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    Q_EMIT activeChanged();
}
