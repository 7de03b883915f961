// The support site's nonce and sign-in answers: a refusal, a format error, or records whose
// cookie cannot end or extend the Cookie header it is sent in.
#include "data/signin_repository/sign_repository.h"
#include "exceptions/orvanto_error.h"

#include "fuzz_support.h"

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    try {
        const QString nonce = SignRepository::nonceFromAnswer(input);
        Q_UNUSED(nonce);
    } catch (const OrvantoError &) {
    }
    try {
        const SignRepository::SignedIn records
            = SignRepository::signedInFromAnswer(input, QStringLiteral("fuzz"));
        const QString &cookie = records.helpdeskCredentials.authCookie;
        FUZZ_ASSERT(cookie.count(QLatin1Char('=')) >= 1);
        for (const QChar c : cookie)
            FUZZ_ASSERT(c != QLatin1Char(';') && c != QLatin1Char('\r') && c != QLatin1Char('\n')
                && c.unicode() != 0);
        // The stored forms read back as they were.
        FUZZ_ASSERT(Credentials::fromJson(
                        nlohmann::ordered_json::parse(records.credentials.toString().toStdString()))
            == records.credentials);
        const HelpdeskCredentials again = HelpdeskCredentials::fromJson(
            nlohmann::ordered_json::parse(records.helpdeskCredentials.toString().toStdString()));
        FUZZ_ASSERT(again.authCookie == cookie);
    } catch (const OrvantoError &) {
    }
    return 0;
}
