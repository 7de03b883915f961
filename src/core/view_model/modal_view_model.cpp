/*
 * Flips the open flag through a fresh copy of the state, then notifies.
 */
#include "view_model/modal_view_model.h"

void ModalViewModel::toggleModalSettings()
{
    m_state = m_state.copyWith(!m_state.isSettingsOpen);
    Q_EMIT stateChanged();
}
