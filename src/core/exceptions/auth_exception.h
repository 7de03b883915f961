#pragma once

#include "exceptions/orvanto_error.h"

/// A stored sign-in record is needed and absent.
class AuthException : public OrvantoError
{
public:
    AuthException()
        : OrvantoError(QStringLiteral("AuthException"))
    {
    }
};
