#pragma once

#include <QString>
#include <QUrl>

/// The URL as text with its password replaced by "***", for logs.
QString maskUrlPassword(const QUrl &url);

/// The text with the password of every "scheme://user:password@" it holds replaced by "***", for
/// log lines that may quote an address (ours or a library's).
QString maskUrlPasswords(const QString &text);
