#pragma once

#include "data/store/key_value_store.h"
#include "model/camera/camera.h"
#include "utils/http_client.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

/// The customer's typed cameras, in configuration order.
using CameraList = std::vector<std::shared_ptr<Camera>>;

/// Fetches the customer's cameras configuration from the support site and keeps its offline copy
/// under "cameras". Holds only its HTTP client between calls.
///
/// A fresh answer is all or nothing: any failure after the cookie was read (transport error,
/// status, body, XML, a missing or repeated child, a number, an unknown type) discards the whole
/// answer and the offline copy is returned instead. Without a stored support-site record the
/// fetch fails with AuthException and reads no copy; a bad offline copy fails with its error.
class CamerasRepository
{
public:
    /// Against the support site of the current settings and the process's store, both read at
    /// each fetch.
    explicit CamerasRepository(HttpClient client = configurationClient());
    CamerasRepository(
        QUrl supportSite, KeyValueStore &store, HttpClient client = configurationClient());

    /// The 2-second time-outs of every support-site request, with room for a large site's
    /// configuration: 8 MiB within 30 seconds.
    static HttpClient configurationClient();
    /// The longest text a field of the configuration may hold, its references read.
    static constexpr qsizetype kFieldTextLimit = 4096;

    QCoro::Task<CameraList> fetchCameras();
    /// The store key of the offline copy, which belongs to the account signed in.
    static QString offlineCopyKey();

    /// The cameras of a configuration answer's body ("data"."camerasConfig" as XML). Throws on any
    /// fault of the answer.
    static CameraList camerasFromAnswer(const QByteArray &body);
    /// The cameras of the offline copy's text (a JSON array of camera records). Throws on any
    /// fault of the copy.
    static CameraList camerasFromOfflineCopy(const QString &text);
    /// The cameras of a configuration XML document: every "item" at any depth, in document order.
    static CameraList camerasFromXml(const QString &xml);

private:
    QCoro::Task<CameraList> fetchFreshCameras(QUrl url, QString cookie);
    QCoro::Task<CameraList> offlineCameras(KeyValueStore &store);

    std::optional<QUrl> m_supportSite;
    KeyValueStore *m_store = nullptr;
    HttpClient m_client;
};
