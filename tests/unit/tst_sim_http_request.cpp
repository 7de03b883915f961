// The simulator's reading of an HTTP request from a connection's bytes.
#include "sim/http_message.h"
#include "support/test_main.h"

// Lets the enum travel in a QVariant, which is how test data columns are stored. The macro has to
// stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(sim::ParseResult)

class TestSimHttpRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bodies_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<sim::ParseResult>("result");
        QTest::addColumn<QByteArray>("body");
        using R = sim::ParseResult;
        // A QByteArray rather than a plain literal, so that + joins the texts in the rows below.
        const QByteArray post = "POST /act/p HTTP/1.1\r\n";
        QTest::newRow("no body") << QByteArray("GET /?a=b HTTP/1.1\r\nHost: x\r\n\r\n")
                                 << R::Complete << QByteArray();
        // The length of 3 takes "abc" and stops; the "GET" after it belongs to the next request on
        // the connection.
        QTest::newRow("by length")
            << post + "Content-Length: 3\r\n\r\nabcGET" << R::Complete << QByteArray("abc");
        QTest::newRow("length still coming")
            << post + "Content-Length: 9\r\n\r\nabc" << R::Incomplete << QByteArray();
        QTest::newRow("negative length") << post + "Content-Length: -1\r\n\r\n"
                                         << R::Malformed << QByteArray();
        // One byte more than 4 MiB (4194304). No body follows, so the header alone must be enough
        // to refuse it.
        QTest::newRow("length over the limit") << post + "Content-Length: 4194305\r\n\r\n"
                                               << R::TooLarge << QByteArray();
        // Chunk sizes are hexadecimal: 2 bytes "ab", then 1 byte "c" whose extension ";x" is
        // ignored, then the chunk of size 0 that ends the body.
        QTest::newRow("chunks") << post
                + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n1;x\r\nc\r\n0\r\n\r\n"
                                << R::Complete << QByteArray("abc");
        // Hexadecimal 400001 is 4194305, the same size as in the row above, refused before any of
        // the chunk's data has come.
        QTest::newRow("one chunk over the limit")
            << post + "Transfer-Encoding: chunked\r\n\r\n400001\r\n"
            << R::TooLarge << QByteArray();
        // The largest size a chunk line can give, after a first chunk: the sum of the two must not
        // wrap around and pass for a small body.
        QTest::newRow("a chunk size that would overflow the total")
            << post + "Transfer-Encoding: chunked\r\n\r\n1\r\na\r\n7fffffffffffffff\r\n"
            << R::TooLarge << QByteArray();
        QTest::newRow("chunk size not hex") << post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"
                                            << R::Malformed << QByteArray();
    }

    void bodies()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(sim::ParseResult, result);
        QFETCH(QByteArray, body);
        // The parser works on a copy so the original bytes remain for comparison. Unless a request
        // is complete the buffer must stay untouched: after Incomplete, the bytes still to come
        // are added to it and parsing starts again.
        QByteArray buffer = bytes;
        sim::HttpRequest request;
        QCOMPARE(sim::parseRequest(buffer, request), result);
        if (result == sim::ParseResult::Complete)
            QCOMPARE(request.body, body);
        else
            QCOMPARE(buffer, bytes);
    }
};

ORVANTO_TEST_MAIN(TestSimHttpRequest)
#include "tst_sim_http_request.moc"
