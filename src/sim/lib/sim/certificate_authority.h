#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>

namespace sim {

/// A throw-away CA made at start, and a certificate for localhost/127.0.0.1 that it signs.
class CertificateAuthority
{
public:
    /// Throws std::runtime_error when OpenSSL fails.
    static CertificateAuthority generate();

    const QByteArray &caCertificatePem() const { return m_caPem; }
    QSslConfiguration serverConfiguration() const;
    bool writeCaFile(const QString &path, QString *error) const;

private:
    QByteArray m_caPem;
    QByteArray m_serverPem;
    QByteArray m_serverKeyPem;
};

} // namespace sim
