/*
 * Fetches the account's camera list from the support site and falls back to a stored JSON copy
 * when the request or the reading of its answer fails. The answer is JSON that carries an XML
 * text, which a streaming reader turns into camera records and the factory into cameras. A fresh
 * list is written back to the store if the cookie it was asked with is still the stored one. Both
 * sources are strict: one bad camera refuses the whole list.
 */
#include "data/cameras_repository/cameras_repository.h"
#include "logging.h"

#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "settings/settings.h"
#include "data/signin_repository/sign_repository.h"
#include "utils/json.h"
#include "utils/mac_address.h"
#include "utils/task.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <exception>
#include <limits>

namespace {

const QString kCamerasKey = QStringLiteral("cameras");

enum Child {
    Title,
    CamType,
    Link,
    CameraLan,
    CameraWan,
    Mac,
    WebPort,
    CommandePort,
    RtspPort,
    CameraNumber,
    Relais,
    ChildCount
};

// Indexed by Child, so both must keep the same order; a swap would put values into the wrong
// record fields without any error.
const std::array<QString, ChildCount> kChildNames = {
    QStringLiteral("title"),
    QStringLiteral("CamType"),
    QStringLiteral("link"),
    QStringLiteral("camera_lan"),
    QStringLiteral("camera_wan"),
    QStringLiteral("mac"),
    QStringLiteral("web_port"),
    QStringLiteral("commande_port"),
    QStringLiteral("rtsp_port"),
    QStringLiteral("camera"),
    QStringLiteral("relais"),
};

// Matches the exact, case-sensitive name; -1 tells camerasFromXml to ignore the element.
int childIndex(QStringView name)
{
    for (int i = 0; i < ChildCount; ++i) {
        if (name == kChildNames[i])
            return i;
    }
    return -1;
}

/// Surrounding white space, an optional sign, decimal digits or "0x" and hexadecimal digits, in
/// the signed 64-bit range. Anything else throws.
std::int64_t parseInteger(const QString &text, int child)
{
    // Declared to return an integer so that callers can write "return fail()", though it only
    // throws.
    const auto fail = [&]() -> std::int64_t {
        throw FormatError(QStringLiteral("\"%1\" is not an integer").arg(kChildNames[child]));
    };
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    int base = 10;
    // The prefix follows the sign, so "-0x10" gives -16. Only a lower-case x is accepted.
    if (trimmed.mid(i, 2) == QLatin1String("0x")) {
        base = 16;
        i += 2;
    }
    // Catches empty text, a lone sign and a bare "0x", which would otherwise come out as 0.
    if (i >= trimmed.size())
        return fail();
    // The negative range reaches one further: 9223372036854775808 is allowed after a minus sign
    // only.
    const quint64 limit = negative ? quint64(std::numeric_limits<std::int64_t>::max()) + 1
                                   : quint64(std::numeric_limits<std::int64_t>::max());
    quint64 magnitude = 0;
    for (; i < trimmed.size(); ++i) {
        const char16_t u = trimmed[i].unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        // Tests before multiplying, so the magnitude cannot wrap. With the positive limit
        // 9223372036854775807 and magnitude 922337203685477580, digit 7 passes because (limit - 7)
        // / 10 equals the magnitude, while digit 8 gives 922337203685477579 and fails.
        if (digit < 0 || magnitude > (limit - quint64(digit)) / quint64(base))
            return fail();
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    if (!negative)
        return std::int64_t(magnitude);
    // The lowest value has no positive counterpart in 64 bits, so it is returned directly instead
    // of being negated.
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude);
}

CameraRecord recordOf(const std::array<std::optional<QString>, ChildCount> &values)
{
    // Presence is what counts here: an empty element passes as empty text, though parseInteger
    // then refuses it for a number.
    for (int i = 0; i < ChildCount; ++i) {
        if (!values[i])
            throw FormatError(QStringLiteral("An item has no \"%1\"").arg(kChildNames[i]));
    }
    CameraRecord record;
    record.title = *values[Title];
    record.type = *values[CamType];
    record.link = *values[Link];
    record.lan = *values[CameraLan];
    record.wan = *values[CameraWan];
    record.mac = normalisedMac(*values[Mac]);
    record.webPort = parseInteger(*values[WebPort], WebPort);
    record.commandPort = parseInteger(*values[CommandePort], CommandePort);
    record.rtspPort = parseInteger(*values[RtspPort], RtspPort);
    record.cameraNumber = parseInteger(*values[CameraNumber], CameraNumber);
    record.relayType = *values[Relais];
    return record;
}

/// One open "item": the values of its direct children so far, and the child being read.
struct OpenItem
{
    // Nesting depth of the item's own element; its direct children are one deeper.
    qsizetype depth = 0;
    // Index into the records, reserved at the start tag so that cameras keep document order even
    // when a nested item closes first.
    std::size_t slot = 0;
    std::array<std::optional<QString>, ChildCount> values;
    std::array<bool, ChildCount> seen{};
    // The Child now open, or -1 when no known direct child is.
    int child = -1;
    // Where that child's text begins in the buffer shared by the open items.
    qsizetype childStart = 0;
};

// Compares cookies, not mere presence, so signing in anew with a different cookie also counts as a
// change. A failed read counts as signed out.
QCoro::Task<bool> isStillSignedIn(KeyValueStore &store, QString cookie)
{
    try {
        co_return co_await getAuthCookie(store) == cookie;
    } catch (...) {
        co_return false;
    }
}

} // namespace

HttpClient CamerasRepository::configurationClient()
{
    using namespace std::chrono_literals;
    return HttpClient::withTimeouts().withReplyLimit(8 * 1024 * 1024).withDeadline(30s);
}

CamerasRepository::CamerasRepository(HttpClient client)
    : m_client(std::move(client))
{
}

CamerasRepository::CamerasRepository(QUrl supportSite, KeyValueStore &store, HttpClient client)
    : m_supportSite(std::move(supportSite))
    , m_store(&store)
    , m_client(std::move(client))
{
}

QString CamerasRepository::offlineCopyKey()
{
    return kCamerasKey;
}

QCoro::Task<CameraList> CamerasRepository::fetchCameras()
{
    KeyValueStore &store = m_store ? *m_store : KeyValueStore::instance();
    // The site's own path and query are replaced below.
    QUrl url = m_supportSite.value_or(Settings::current().supportSite);
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("api-orvantoplus=get-cameras-config"));
    // Outside the try block: without a cookie the call fails and does not hand out the offline
    // copy.
    const QString cookie = co_await getAuthCookie(store);

    // co_await is not allowed inside a catch handler, so the exception is kept and the fallback
    // runs after it.
    std::exception_ptr failure;
    try {
        CameraList cameras = co_await fetchFreshCameras(std::move(url), cookie);
        // A sign-out while the answer was on its way must not get this account's copy back.
        if (co_await isStillSignedIn(store, cookie)) {
            nlohmann::ordered_json copy = nlohmann::ordered_json::array();
            for (const auto &camera : cameras)
                copy.push_back(camera->toJson());
            // Not awaited: the caller gets the list without waiting for the store.
            fireAndForget(store.write(kCamerasKey, QString::fromStdString(copy.dump())));
        }
        co_return cameras;
    } catch (...) {
        failure = std::current_exception();
    }
    qCInfo(lcCameras).noquote() << "Using the offline copy of the cameras:"
                                << describeException(failure);
    co_return co_await offlineCameras(store);
}

QCoro::Task<CameraList> CamerasRepository::fetchFreshCameras(QUrl url, QString cookie)
{
    HttpClient::Headers headers;
    headers.emplace_back(QByteArray("Cookie"), cookie.toUtf8());
    const HttpResponse response = co_await m_client.get(std::move(url), std::move(headers));
    // Stricter than a 2xx check: a 204 also fails and sends fetchCameras to the offline copy.
    if (response.status != 200)
        throw OrvantoError(QStringLiteral("Failed to load cameras"));
    co_return camerasFromAnswer(response.body);
}

QCoro::Task<CameraList> CamerasRepository::offlineCameras(KeyValueStore &store)
{
    // With nothing stored yet the result is an empty list. A damaged copy throws to the caller, as
    // there is no further fallback.
    co_return camerasFromOfflineCopy(
        (co_await store.read(kCamerasKey)).value_or(QStringLiteral("[]")));
}

CameraList CamerasRepository::camerasFromOfflineCopy(const QString &text)
{
    const auto copy = json::parse(text);
    if (!copy.is_array())
        throw FormatError(QStringLiteral("The offline copy of the cameras is not a JSON array"));
    CameraList cameras;
    cameras.reserve(copy.size());
    for (const auto &element : copy) {
        if (!element.is_object())
            throw FormatError(
                QStringLiteral("The offline copy holds a camera that is not an object"));
        cameras.push_back(CameraFactory::createCamera(Camera::fromJson(element)));
    }
    return cameras;
}

CameraList CamerasRepository::camerasFromAnswer(const QByteArray &body)
{
    const auto answer = json::parse(body);
    // An answer that is not an object maps to end(), so the next test covers it together with a
    // missing "data".
    const auto data = answer.is_object() ? answer.find("data") : answer.end();
    if (data == answer.end() || !data->is_object())
        throw FormatError(QStringLiteral("The cameras answer has no \"data\" object"));
    const auto config = data->find("camerasConfig");
    if (config == data->end() || !config->is_string())
        throw FormatError(QStringLiteral("The cameras answer has no \"camerasConfig\" text"));
    return camerasFromXml(QString::fromStdString(config->get_ref<const std::string &>()));
}

CameraList CamerasRepository::camerasFromXml(const QString &xml)
{
    // One pass: the text of every open child goes to one buffer, so a value is a slice of it and
    // nested items cost nothing extra to find.
    QXmlStreamReader reader(xml);
    // Slots stay empty from an item's start tag until its end tag fills them.
    std::vector<std::optional<CameraRecord>> records;
    std::vector<OpenItem> open;
    QString text;
    // Number of open items with a child being read; above 1 when an item is nested inside another
    // item's child.
    int capturing = 0;
    qsizetype depth = 0;
    const QString item = QStringLiteral("item");

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QStringView name = reader.qualifiedName();
            // Only direct children of the innermost open item are fields. Deeper elements are not,
            // but their text still joins the field around them.
            if (!open.empty() && open.back().depth == depth - 1) {
                OpenItem &parent = open.back();
                const int child = childIndex(name);
                if (child >= 0) {
                    // Refused, so that a repeated field cannot silently replace the first.
                    if (parent.seen[child])
                        throw FormatError(
                            QStringLiteral("An item has two \"%1\"").arg(kChildNames[child]));
                    parent.seen[child] = true;
                    parent.child = child;
                    parent.childStart = text.size();
                    ++capturing;
                }
            }
            if (name == item) {
                open.push_back(OpenItem{depth, records.size(), {}, {}, -1, 0});
                records.emplace_back();
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (!open.empty()) {
                OpenItem &top = open.back();
                // depth is lowered only after these tests, so it is still that of the closing
                // element: one below the item means its child ends, equal means the item itself
                // does.
                if (top.child >= 0 && top.depth == depth - 1) {
                    // For a title holding "ab" and then a nested item whose link is "c", the link
                    // starts at 2 and yields "c"; the title starts at 0 and yields "abc" if
                    // nothing else follows.
                    top.values[top.child] = text.mid(top.childStart);
                    top.child = -1;
                    // The buffer can be emptied only once no outer child still needs its slice.
                    if (--capturing == 0)
                        text.clear();
                } else if (top.depth == depth) {
                    records[top.slot] = recordOf(top.values);
                    open.pop_back();
                }
            }
            --depth;
            break;
        }
        case QXmlStreamReader::Characters:
            if (capturing > 0) {
                // No real field comes near the limit. The outermost field being read starts the
                // buffer, so it is the longest.
                if (text.size() + reader.text().size() > kFieldTextLimit) {
                    // Searches from the outermost item; capturing above 0 guarantees a match, so
                    // the result can be dereferenced.
                    const auto outer = std::find_if(open.begin(), open.end(),
                        [](const OpenItem &item) { return item.child >= 0; });
                    throw FormatError(QStringLiteral("A \"%1\" of the cameras configuration is "
                                                     "longer than %2 characters")
                                          .arg(kChildNames[outer->child])
                                          .arg(kFieldTextLimit));
                }
                text.append(reader.text());
            }
            break;
        case QXmlStreamReader::DTD:
            // The configuration never needs an entity. The reader expands each reference into one
            // text token before handing it over, so a short answer repeating one entity becomes
            // gigabytes before any check could see them: refuse the declaration itself, which
            // comes before every reference. External ones would have their text left out.
            if (!reader.entityDeclarations().isEmpty())
                throw FormatError(QStringLiteral("The cameras configuration declares an entity"));
            break;
        case QXmlStreamReader::EntityReference:
            // An entity the document leaves to an external DTD, which is never read: its text is
            // unknown.
            if (capturing > 0)
                throw FormatError(
                    QStringLiteral("The cameras configuration uses an unknown entity"));
            break;
        default:
            break;
        }
    }
    // Must come before the records are used: the loop also ends on a parse error, which can leave
    // items unclosed and their slots empty. In a well-formed document each item has closed, so
    // each optional below holds a record.
    if (reader.hasError())
        throw FormatError(
            QStringLiteral("Malformed cameras configuration: %1").arg(reader.errorString()));

    CameraList cameras;
    cameras.reserve(records.size());
    for (auto &record : records)
        cameras.push_back(CameraFactory::createCamera(std::move(*record)));
    return cameras;
}
