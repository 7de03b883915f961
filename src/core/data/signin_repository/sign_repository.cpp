/*
 * Exchanges a login and password for two records and keeps them in the store. Signing in first
 * asks the site for a nonce, posts it with the login and password, turns the JSON answer into the
 * records and only then touches the store, where they replace the old ones together or not at all.
 * The other methods read those entries back or empty the store, and getAuthCookie takes just the
 * cookie text from the second record.
 */
#include "data/signin_repository/sign_repository.h"

#include "data/cameras_repository/cameras_repository.h"

#include "exceptions/auth_exception.h"
#include "exceptions/login_exception.h"
#include "exceptions/orvanto_error.h"
#include "settings/settings.h"
#include "utils/json.h"

#include <algorithm>
#include <exception>

namespace {
// KeyValueStore sends exactly these two key texts to the secret vault and other keys to its plain
// file, so a changed spelling here would put that record in the file.
const QString kCredentialsKey = QStringLiteral("credentials");
const QString kHelpdeskCredentialsKey = QStringLiteral("helpdeskCredentials");

QString stringAt(const nlohmann::ordered_json &object, const char *key)
{
    return json::requireString(object, key);
}

// Compares code units instead of asking for a letter or digit, so é or an Arabic digit is refused:
// an HTTP token is plain ASCII.
bool isTokenCharacter(QChar c)
{
    static const QString separators = QStringLiteral("!#$%&'*+-.^_`|~");
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
        || separators.contains(c);
}

/// "name=value" as sent in the Cookie header. The site's answer must not be able to end the
/// header or add a cookie or header of its own.
QString cookieOf(const nlohmann::ordered_json &cookie)
{
    const QString name = stringAt(cookie, "name");
    const QString value = stringAt(cookie, "value");
    // all_of is true for an empty range, so the empty name needs its own test.
    if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isTokenCharacter))
        throw FormatError(QStringLiteral("The sign-in cookie's name is not a token"));
    const bool clean = std::none_of(value.begin(), value.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.isSpace() || c == QLatin1Char(';');
    });
    if (!clean)
        throw FormatError(QStringLiteral(
            "The sign-in cookie's value holds a control character, a space or \";\""));
    // An equals sign cannot occur in the name but may occur in the value, so the first one divides
    // them: sid and a=b give sid=a=b.
    return name + QLatin1Char('=') + value;
}
} // namespace

SignRepository::SignRepository()
    : SignRepository(Settings::current().supportSite, KeyValueStore::instance())
{
}

// Accepting any status lets a refused sign-in reach the status check in handleHelpdeskLogin and
// end as LoginException; the nonce request uses a client without this.
SignRepository::SignRepository(QUrl supportSite, KeyValueStore &store)
    : m_supportSite(std::move(supportSite))
    , m_store(store)
    , m_client(HttpClient::withTimeouts().acceptingAnyStatus())
{
}

// Path and query of the configured site are replaced: one ending in /shop?x=1 is asked at / with
// only the given query.
QUrl SignRepository::endpoint(const QString &query) const
{
    QUrl url = m_supportSite;
    url.setPath(QStringLiteral("/"));
    url.setQuery(query);
    return url;
}

QCoro::Task<QString> SignRepository::getHelpdeskLoginFormNonce()
{
    // With the same time-out as the sign-in itself: a site that never answers must not leave the
    // sign-in waiting forever.
    const HttpResponse response = co_await HttpClient::withTimeouts().get(
        endpoint(QStringLiteral("api-orvantoplus=get-wc-login-form-nonce")));
    if (response.status != 200)
        throw LoginException();
    co_return nonceFromAnswer(response.body);
}

QString SignRepository::nonceFromAnswer(const QByteArray &answer)
{
    const auto body = json::parse(answer);
    if (!body.is_object())
        throw FormatError(QStringLiteral("The nonce answer is not a JSON object"));
    // A missing or non-boolean "success" counts as a refusal, just as false does; a "data" or
    // "nonce" of the wrong type is a malformed answer instead.
    const auto success = body.find("success");
    if (success == body.end() || !success->is_boolean() || !success->get<bool>())
        throw LoginException();
    const auto data = body.find("data");
    if (data == body.end() || data->is_null())
        throw LoginException();
    if (!data->is_object())
        throw FormatError(QStringLiteral("The nonce answer's \"data\" is not an object"));
    const auto nonce = data->find("nonce");
    if (nonce == data->end() || nonce->is_null())
        throw LoginException();
    if (!nonce->is_string())
        throw FormatError(QStringLiteral("The nonce is not a text"));
    return QString::fromStdString(nonce->get<std::string>());
}

QCoro::Task<SignRepository::SignedIn> SignRepository::handleHelpdeskLogin(
    QString login, QString password)
{
    const QString nonce = co_await getHelpdeskLoginFormNonce();
    const HttpClient::FormFields form = {
        {QStringLiteral("username"), login},
        {QStringLiteral("password"), password},
        {QStringLiteral("woocommerce-login-nonce"), nonce},
        {QStringLiteral("login"), QStringLiteral("Identification")},
    };
    const HttpResponse response = co_await m_client.postMultipart(
        endpoint(QStringLiteral("page_id=9&api-orvantoplus=login")), form);
    if (response.status != 200)
        throw LoginException();
    // The login kept in the record is the one typed, not one taken from the answer.
    co_return signedInFromAnswer(response.body, login);
}

SignRepository::SignedIn SignRepository::signedInFromAnswer(
    const QByteArray &answer, const QString &login)
{
    const auto body = json::parse(answer);
    if (!json::requireBool(body, "success"))
        throw LoginException();
    // These are references into body; the texts are copied into the records before body goes away.
    const auto &data = json::require(body, "data");
    const auto &cameras = json::require(data, "camerasCredentials");
    const auto &cookie = json::require(data, "authCookie");
    SignedIn records{
        Credentials{stringAt(cameras, "login"), stringAt(cameras, "password")},
        HelpdeskCredentials{cookieOf(cookie), stringAt(data, "customerId"), login},
    };
    return records;
}

QCoro::Task<> SignRepository::storeCredentials(SignedIn records)
{
    // A sign-in replaces both records and drops the previous account's offline copy, or changes
    // nothing: on any failure every entry it touched is put back. That includes a vault write
    // that timed out, which the vault may still carry out later: it runs one job at a time, in
    // order, so the putting back lands after it. The user is there: the vault may ask them to
    // unlock it.
    const SecretStore::Wait wait = SecretStore::Wait::prompt;
    struct Entry
    {
        QString key;
        // Empty when the key was absent, so undoing the change means removing the entry.
        std::optional<QString> previous;
        // Empty means the sign-in removes the entry instead of writing it.
        std::optional<QString> value;
        SecretStore::Wait wait;
        bool touched = false;
    };
    Entry entries[] = {
        {CamerasRepository::offlineCopyKey(), {}, std::nullopt, SecretStore::Wait::unattended},
        {kCredentialsKey, {}, records.credentials.toString(), wait},
        {kHelpdeskCredentialsKey, {}, records.helpdeskCredentials.toString(), wait},
    };
    // Every old value is read before the first change and outside the try: a failed read ends the
    // sign-in with nothing to undo.
    for (Entry &entry : entries)
        entry.previous = co_await m_store.read(entry.key, entry.wait);
    std::exception_ptr failure;
    try {
        for (Entry &entry : entries) {
            // Set before the wait, so an entry whose own write fails is put back too.
            entry.touched = true;
            if (entry.value)
                co_await m_store.write(entry.key, *entry.value, entry.wait);
            else
                co_await m_store.remove(entry.key, entry.wait);
        }
        co_return;
    } catch (...) {
        // A catch block cannot contain co_await, so the error is kept here and the putting back
        // happens after the block.
        failure = std::current_exception();
    }
    // Last change first: if the third entry fails, all three are put back; if the second fails,
    // the third is skipped as untouched.
    for (auto entry = std::rbegin(entries); entry != std::rend(entries); ++entry) {
        if (!entry->touched)
            continue;
        try {
            if (entry->previous)
                co_await m_store.write(entry->key, *entry->previous);
            else
                co_await m_store.remove(entry->key);
        } catch (...) {
            // The first failure is the one to report; a vault job still queued runs all the
            // same.
        }
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> SignRepository::login(QString login, QString password)
{
    SignedIn records = co_await handleHelpdeskLogin(std::move(login), std::move(password));
    co_await storeCredentials(std::move(records));
}

QCoro::Task<Credentials> SignRepository::getCredentials()
{
    const std::optional<Credentials> credentials = co_await fetchCredentials();
    if (!credentials)
        throw AuthException();
    co_return *credentials;
}

// An absent record is an ordinary result here; getCredentials turns it into AuthException.
QCoro::Task<std::optional<Credentials>> SignRepository::fetchCredentials()
{
    const std::optional<QString> text = co_await m_store.read(kCredentialsKey);
    if (!text)
        co_return std::nullopt;
    co_return Credentials::fromJson(json::parse(*text));
}

QCoro::Task<std::optional<HelpdeskCredentials>> SignRepository::getHelpdeskCredentials()
{
    const std::optional<QString> text = co_await m_store.read(kHelpdeskCredentialsKey);
    if (!text)
        co_return std::nullopt;
    co_return HelpdeskCredentials::fromJson(json::parse(*text));
}

// Entries that others keep in the same store go too, such as the full-screen flags.
QCoro::Task<> SignRepository::clearUserConnection()
{
    co_await m_store.removeAll();
}

QCoro::Task<QString> getAuthCookie(KeyValueStore &store)
{
    const std::optional<QString> text = co_await store.read(kHelpdeskCredentialsKey);
    if (!text)
        throw AuthException();
    co_return json::requireString(json::parse(*text), "authCookie");
}

QCoro::Task<QString> getAuthCookie()
{
    co_return co_await getAuthCookie(KeyValueStore::instance());
}
