/*
 * Builds a certificate authority and a localhost server certificate in memory with OpenSSL, and
 * hands them to Qt as PEM. generate() does all the OpenSSL work, and any failure passed to check()
 * leaves it as an exception. The other methods only read the stored PEM: one builds the TLS
 * settings for a server, the other writes the CA certificate to a file that a client can be told
 * to trust.
 */
#include "sim/certificate_authority.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace sim {

namespace {

// The free function is a template argument, so the deleter holds no data and each pointer stays as
// small as a raw one. Objects are also released when check() throws.
template<typename T, void (*Free)(T *)> struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("certificate generation failed: ") + what);
}

KeyPtr newKey()
{
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

// Adds one extension written in OpenSSL's configuration syntax. The context supplies the issuer
// and subject certificates, from which "keyid" and "hash" are worked out.
void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // X509_add_ext() stores a copy, so the extension is freed here. The -1 appends it.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Without issuer and issuerKey the certificate signs itself. Pass both or neither, or the issuer
// name and the signature will not belong together.
CertPtr newCertificate(
    EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey, bool isCa)
{
    CertPtr cert(X509_new());
    check(cert != nullptr, "certificate");
    // Versions are counted from 0, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clears the sign bit: a first byte of 0xC5 becomes 0x45, and the encoded number needs no
    // extra leading zero byte.
    serial[0] &= 0x7f;
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Valid from an hour ago, which tolerates a peer whose clock runs slightly behind, until 30
    // days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 30);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(
        name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("orvanto-sim"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    X509 *signer = issuer ? issuer : cert.get();
    // Must follow the subject entries: a self-signed certificate copies its own name here, which
    // would still be empty earlier.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (isCa) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name,
            "DNS:localhost,IP:127.0.0.1,IP:0:0:0:0:0:0:0:1");
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers all the fields above. X509_sign() returns
    // the signature's size, or 0 on failure.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signature");
    return cert;
}

QByteArray pemOf(X509 *cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // data points into the BIO's own buffer, so the bytes are copied before bio is freed on
    // return.
    return QByteArray(data, size);
}

QByteArray pemOf(EVP_PKEY *key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted and can be loaded without a
    // passphrase.
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "key PEM");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

} // namespace

CertificateAuthority CertificateAuthority::generate()
{
    const KeyPtr caKey = newKey();
    const CertPtr ca = newCertificate(caKey.get(), "orvanto-sim test CA", nullptr, nullptr, true);
    const KeyPtr serverKey = newKey();
    const CertPtr server
        = newCertificate(serverKey.get(), "localhost", ca.get(), caKey.get(), false);
    // Only three PEM texts are kept. The CA's private key is freed on return, so this CA cannot
    // sign anything more.
    CertificateAuthority result;
    result.m_caPem = pemOf(ca.get());
    result.m_serverPem = pemOf(server.get());
    result.m_serverKeyPem = pemOf(serverKey.get());
    return result;
}

QSslConfiguration CertificateAuthority::serverConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The server's own certificate must come first, followed by its issuer.
    configuration.setLocalCertificateChain(
        {QSslCertificate(m_serverPem, QSsl::Pem), QSslCertificate(m_caPem, QSsl::Pem)});
    configuration.setPrivateKey(QSslKey(m_serverKeyPem, QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// A short write counts as failure, like a file that cannot be opened. error may be null.
bool CertificateAuthority::writeCaFile(const QString &path, QString *error) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(m_caPem) != m_caPem.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace sim
