#pragma once

#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

/// Asks the RTSP server of `address` to describe that stream, as a player opens it, and answers a
/// Basic or Digest challenge with the address's user information: the status of its last answer
/// (200, or why it refuses, such as 404), or nothing when it cannot be reached, answers nothing
/// readable within 2 seconds, or asks for the login only in a way not answered here.
///
/// A player learns from its media library that a stream failed, not why: this tells a refusal
/// that asking again will not mend from a network that may come back. Only the server of the
/// address is asked, with the login the address already carries for it; nothing is logged.
QCoro::Task<std::optional<int>> rtspDescribeStatus(QUrl address);
