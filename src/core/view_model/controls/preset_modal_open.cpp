/*
 * Flips the open flag before announcing it, so listeners read the new value.
 */
#include "view_model/controls/preset_modal_open.h"

bool PresetModalOpen::toggle()
{
    m_open = !m_open;
    Q_EMIT isOpenChanged();
    return m_open;
}
