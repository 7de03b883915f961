/*
 * Hands out the loaded credentials or throws when there are none to give.
 */
#include "model/user_state.h"

#include "exceptions/orvanto_error.h"

const Credentials &UserState::requireCredentials() const
{
    // Null both while loading and after a failed load, so the two cases raise the same error.
    const Credentials *login = credentials.valueOrNull();
    if (!login)
        throw OrvantoError(QStringLiteral("No credentials"));
    // The reference points into this UserState, so it must not outlive it.
    return *login;
}
