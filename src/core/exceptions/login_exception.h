#pragma once

#include "exceptions/orvanto_error.h"

/// The support site did not accept a sign-in.
class LoginException : public OrvantoError
{
public:
    LoginException()
        : OrvantoError(QStringLiteral("LoginException"))
    {
    }
};
