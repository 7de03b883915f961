#pragma once

#include <QDateTime>
#include <QString>

/// The name of a camera's capture (a snapshot, a clip): its title made one safe file name, then
/// the time, then " (N)" from the second copy of that second on, then `suffix`. Characters that
/// would end the name, hide or reorder what it shows (controls, format and bidirectional marks such
/// as U+202E, line and paragraph separators, a lone surrogate) or that a file name cannot hold
/// become "_"; leading dots and spaces go. The whole name fits 255 bytes of UTF-8, the title cut
/// between characters.
QString snapshotFileName(
    const QString &title, const QDateTime &when, int copy = 1, QStringView suffix = u".png");

/// Creates a new empty file for a capture of `title` taken at `when` in `folder`, never over an
/// existing one: the next copy's name on a clash. The caller's writer then fills it. Its path, or
/// an empty text with `error` set when no file could be made.
QString reserveSnapshotFile(const QString &folder, const QString &title, const QDateTime &when,
    QString *error, QStringView suffix = u".png");
