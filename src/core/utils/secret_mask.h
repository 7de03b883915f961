#pragma once

#include <QString>

/// The text with the password of every "scheme://user:password@" it holds replaced by "***", for
/// log lines that may quote an address (ours or a library's).
QString maskUrlPasswords(const QString &text);
