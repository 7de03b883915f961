/*
 * Runs RTSP servers on a GLib main loop in a thread of its own. start() must come first, since it
 * initializes GStreamer and creates the context that addServer() attaches servers to. Client
 * signals arrive on the loop thread, where the handlers report them as events and may refuse a
 * stream. The setters only store texts, refusals and stalls under a mutex; a timer on the loop
 * carries texts and stalls into running pipelines, while refusals are read at the next describe.
 * The destructor stops the loop before it frees anything the loop uses.
 */
#include "sim/rtsp_service.h"

#include "sim/http_message.h"
#include "sim/loopback_ports.h"
#include "sim/rtsp_media_factory.h"
#include "sim/rtsp_service_private.h"

#include <QDir>
#include <QRegularExpression>

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace sim {

namespace {

// How often the running pipelines take up new overlay texts and stalls.
constexpr int kRefreshMs = 200;

// Turns a request into an event with server, path, query, address and the verdict on its login.
// The verdict is only reported; letting the client in is the job of the auth object set up in
// addServer().
QJsonObject describeRequest(
    RtspService::Private::Server *server, GstRTSPContext *ctx, const char *what)
{
    QJsonObject event{{QStringLiteral("server"), server->serverId},
        {QStringLiteral("event"), QString::fromLatin1(what)}};
    // The address or the request may be absent from the context, and the query or host from the
    // address, so each is tested before use.
    if (ctx->uri) {
        event.insert(QStringLiteral("path"), QString::fromUtf8(ctx->uri->abspath));
        event.insert(
            QStringLiteral("query"), QString::fromUtf8(ctx->uri->query ? ctx->uri->query : ""));
        event.insert(
            QStringLiteral("address"), QString::fromUtf8(ctx->uri->host ? ctx->uri->host : ""));
    }
    if (ctx->request) {
        gchar *value = nullptr;
        QByteArray header;
        if (gst_rtsp_message_get_header(ctx->request, GST_RTSP_HDR_AUTHORIZATION, &value, 0)
            == GST_RTSP_OK)
            header = value;
        GstRTSPMethod method = GST_RTSP_INVALID;
        const gchar *uri = nullptr;
        GstRTSPVersion version = GST_RTSP_VERSION_INVALID;
        // The method is needed for the login check, because a digest response is computed over it.
        gst_rtsp_message_parse_request(ctx->request, &method, &uri, &version);
        bool valid = false;
        event.insert(QStringLiteral("authorization"),
            checkAuthorization(header, server->login, server->password,
                QByteArray(gst_rtsp_method_as_text(method)), &valid));
    }
    return event;
}

// Decides whether a describe goes ahead. A status set through setRefusal() wins over the 404 for a
// wrong address, but the event carries both findings. Any status other than OK makes the library
// reject the request.
GstRTSPStatusCode onPreDescribe(GstRTSPClient *, GstRTSPContext *ctx, gpointer data)
{
    auto *server = static_cast<RtspService::Private::Server *>(data);
    // addServer() hung this pointer on the server object under the same key; the two strings must
    // stay equal.
    RtspService::Private *d = static_cast<RtspService::Private *>(
        g_object_get_data(G_OBJECT(server->server), "orvanto-d"));
    QJsonObject event = describeRequest(server, ctx, "describe");
    const QString refusal = ctx->uri
        ? RtspService::refusalOf(server->stream, QString::fromUtf8(ctx->uri->abspath),
            QString::fromUtf8(ctx->uri->query ? ctx->uri->query : ""))
        : QString();
    if (!refusal.isEmpty())
        event.insert(QStringLiteral("protocolError"), refusal);
    int refused = 0;
    {
        // The lock covers only the lookup, so it is not held while the event is posted.
        std::lock_guard lock(d->mutex);
        refused = d->refusals.value(server->serverId);
    }
    if (refused)
        event.insert(QStringLiteral("refused"), refused);
    d->post(event);
    if (refused)
        return GstRTSPStatusCode(refused);
    return refusal.isEmpty() ? GST_RTSP_STS_OK : GST_RTSP_STS_NOT_FOUND;
}

// Returns OK in every case: a play request is recorded, not judged, because the address was
// already checked at describe.
GstRTSPStatusCode onPrePlay(GstRTSPClient *, GstRTSPContext *ctx, gpointer data)
{
    auto *server = static_cast<RtspService::Private::Server *>(data);
    RtspService::Private *d = static_cast<RtspService::Private *>(
        g_object_get_data(G_OBJECT(server->server), "orvanto-d"));
    d->post(describeRequest(server, ctx, "play"));
    return GST_RTSP_STS_OK;
}

// Like onPrePlay(), this reports the request and lets the library carry on.
GstRTSPStatusCode onPreTeardown(GstRTSPClient *, GstRTSPContext *ctx, gpointer data)
{
    auto *server = static_cast<RtspService::Private::Server *>(data);
    RtspService::Private *d = static_cast<RtspService::Private *>(
        g_object_get_data(G_OBJECT(server->server), "orvanto-d"));
    d->post(describeRequest(server, ctx, "teardown"));
    return GST_RTSP_STS_OK;
}

// There is no request context at this point, so the event names just the server.
void onClosed(GstRTSPClient *, gpointer data)
{
    auto *server = static_cast<RtspService::Private::Server *>(data);
    RtspService::Private *d = static_cast<RtspService::Private *>(
        g_object_get_data(G_OBJECT(server->server), "orvanto-d"));
    d->post({{QStringLiteral("server"), server->serverId},
        {QStringLiteral("event"), QStringLiteral("closed")}});
}

// Hooks up the per-client handlers. Their data is the Server entry, which must therefore live as
// long as a client can send signals; the destructor deletes it after the loop has ended.
void onClientConnected(GstRTSPServer *, GstRTSPClient *client, gpointer data)
{
    auto *server = static_cast<RtspService::Private::Server *>(data);
    RtspService::Private *d = static_cast<RtspService::Private *>(
        g_object_get_data(G_OBJECT(server->server), "orvanto-d"));
    d->post({{QStringLiteral("server"), server->serverId},
        {QStringLiteral("event"), QStringLiteral("connected")}});
    g_signal_connect(client, "pre-describe-request", G_CALLBACK(onPreDescribe), server);
    g_signal_connect(client, "pre-play-request", G_CALLBACK(onPrePlay), server);
    g_signal_connect(client, "pre-teardown-request", G_CALLBACK(onPreTeardown), server);
    g_signal_connect(client, "closed", G_CALLBACK(onClosed), server);
}

// Used as a filter over a server's clients at shutdown: answering REMOVE for each one disconnects
// them all.
GstRTSPFilterResult removeClient(GstRTSPServer *, GstRTSPClient *, gpointer)
{
    return GST_RTSP_FILTER_REMOVE;
}

} // namespace

// Runs on the loop thread every 200 ms. It deletes entries whose pipeline is gone and sets
// properties only where the wanted state differs from what is shown, so an idle stream costs a
// lookup.
void RtspService::Private::refreshStreams()
{
    std::lock_guard lock(mutex);
    for (auto it = streams.begin(); it != streams.end();) {
        Stream *stream = *it;
        GObject *overlay = static_cast<GObject *>(g_weak_ref_get(&stream->overlay));
        if (!overlay) {
            // A GWeakRef is registered by its own address, so all three must be cleared before the
            // struct holding them is freed.
            g_weak_ref_clear(&stream->overlay);
            g_weak_ref_clear(&stream->videoValve);
            g_weak_ref_clear(&stream->audioValve);
            delete stream;
            it = streams.erase(it);
            continue;
        }
        // Falls back to the shown text, so a camera without an override keeps the title it started
        // with.
        const QString text = texts.value(stream->key, stream->shownText);
        if (text != stream->shownText) {
            g_object_set(overlay, "text", text.toUtf8().constData(), nullptr);
            stream->shownText = text;
        }
        // The lookup returned a strong reference, which would keep the pipeline alive if it were
        // not released.
        g_object_unref(overlay);
        const bool stall = stalled.contains(stream->serverId);
        if (stall != stream->shownStalled) {
            // Both valves are switched together, so picture and sound stop while the connection
            // stays open.
            for (GWeakRef *ref : {&stream->videoValve, &stream->audioValve}) {
                if (GObject *valve = static_cast<GObject *>(g_weak_ref_get(ref))) {
                    g_object_set(valve, "drop", gboolean(stall), nullptr);
                    g_object_unref(valve);
                }
            }
            stream->shownStalled = stall;
        }
        ++it;
    }
}

RtspService::RtspService(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
}

// Shuts down in a fixed order: disconnect the clients on the loop thread, let the loop run on
// briefly, join, and only then free servers, streams, loop and context.
RtspService::~RtspService()
{
    // The loop is made in start(); without it there is no thread to join.
    if (!d->loop)
        return;
    struct Shutdown
    {
        Private *d;
    };
    auto *shutdown = new Shutdown{d.get()};
    // Handed to the loop's context because the clients and sources are in use on that thread. The
    // last argument frees the Shutdown struct after the callback has run.
    g_main_context_invoke_full(
        d->context, G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            Private *d = static_cast<Shutdown *>(data)->d;
            for (Private::Server *s : d->servers) {
                gst_rtsp_server_client_filter(s->server, removeClient, nullptr);
                // Stops the server from accepting further clients.
                if (GSource *source = g_main_context_find_source_by_id(d->context, s->source))
                    g_source_destroy(source);
            }
            // Let the sessions wind down before the loop stops.
            GSource *timeout = g_timeout_source_new(300);
            g_source_set_callback(
                timeout,
                [](gpointer loop) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop *>(loop));
                    return G_SOURCE_REMOVE;
                },
                d->loop, nullptr);
            g_source_attach(timeout, d->context);
            g_source_unref(timeout);
            return G_SOURCE_REMOVE;
        },
        shutdown, [](gpointer data) { delete static_cast<Shutdown *>(data); });
    // From here on no callback can run, so the remaining state can be freed without the loop
    // reaching for it.
    d->thread.join();
    // Destroying takes the timer out of the context; the unref gives back the reference held since
    // it was created.
    if (d->refresh) {
        g_source_destroy(d->refresh);
        g_source_unref(d->refresh);
    }
    for (Private::Server *s : d->servers) {
        g_object_unref(s->server);
        delete s;
    }
    {
        std::lock_guard lock(d->mutex);
        // Entries that the refresh timer had not yet collected are released here.
        for (Private::Stream *stream : d->streams) {
            g_weak_ref_clear(&stream->overlay);
            g_weak_ref_clear(&stream->videoValve);
            g_weak_ref_clear(&stream->audioValve);
            delete stream;
        }
        d->streams.clear();
    }
    g_main_loop_unref(d->loop);
    g_main_context_unref(d->context);
}

// Returns once the loop is really running, or false with an error when a needed GStreamer element
// is missing. In that case no context, loop or thread has been created.
bool RtspService::start(QString *error)
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Test sessions get a fresh cache directory each; scanning every plugin again costs
        // seconds per test program, so the registry lives beside the other temporary files.
        if (qEnvironmentVariableIsEmpty("GST_REGISTRY_1_0")
            && qEnvironmentVariableIsEmpty("GST_REGISTRY"))
            qputenv("GST_REGISTRY_1_0",
                QDir::temp()
                    .filePath(QStringLiteral("orvanto-sim-gstreamer-registry-%1.bin").arg(getuid()))
                    .toLocal8Bit());
        // GStreamer reads the registry location while it initializes, so the variable has to be
        // set before this call.
        gst_init(nullptr, nullptr);
    });
    // Checked up front, because a missing element would otherwise show up only when a viewer asks
    // for a stream and its pipeline cannot be built.
    for (const char *element : {"videotestsrc", "textoverlay", "timeoverlay", "videoconvert",
             "x264enc", "rtph264pay", "audiotestsrc", "alawenc", "rtppcmapay", "valve"}) {
        GstElementFactory *factory = gst_element_factory_find(element);
        if (!factory) {
            *error = QStringLiteral("GStreamer element %1 is missing (see scripts/setup.sh)")
                         .arg(QLatin1String(element));
            return false;
        }
        gst_object_unref(factory);
    }
    // A context of its own keeps the servers independent of the main loop of the application.
    d->context = g_main_context_new();
    d->loop = g_main_loop_new(d->context, FALSE);
    d->refresh = g_timeout_source_new(kRefreshMs);
    g_source_set_callback(
        d->refresh,
        [](gpointer data) -> gboolean {
            static_cast<Private *>(data)->refreshStreams();
            return G_SOURCE_CONTINUE;
        },
        d.get(), nullptr);
    g_source_attach(d->refresh, d->context);
    // These three live on the stack and are shared with the new thread, which is done with them
    // before the wait below lets this function return.
    std::mutex started;
    std::condition_variable cv;
    bool running = false;
    d->thread = std::thread([this, &started, &cv, &running] {
        // Makes this the default context of the thread, so GLib code that asks for the thread's
        // default attaches its sources to this loop.
        g_main_context_push_thread_default(d->context);
        GSource *idle = g_idle_source_new();
        struct Signal
        {
            std::mutex *m;
            std::condition_variable *cv;
            bool *running;
        } signal{&started, &cv, &running};
        // An idle source fires only when the loop dispatches, so it proves that the loop runs and
        // not merely that the thread has begun.
        g_source_set_callback(
            idle,
            [](gpointer data) -> gboolean {
                auto *s = static_cast<Signal *>(data);
                std::lock_guard lock(*s->m);
                *s->running = true;
                // Notified with the lock held: the waiter cannot return and destroy the condition
                // variable until the lock is released.
                s->cv->notify_all();
                return G_SOURCE_REMOVE;
            },
            &signal, nullptr);
        g_source_attach(idle, d->context);
        g_source_unref(idle);
        g_main_loop_run(d->loop);
        g_main_context_pop_thread_default(d->context);
    });
    std::unique_lock lock(started);
    // The condition covers a signal sent before the wait began as well as spurious wakeups.
    cv.wait(lock, [&] { return running; });
    return true;
}

// Returns an empty string for an address the server would serve, otherwise the reason it would
// not. It depends on its arguments alone, so it can be asked without a running server.
QString RtspService::refusalOf(
    const StreamServer &server, const QString &path, const QString &query)
{
    if (server.pardex) {
        if (path != QLatin1String("/ch1-s1") && path != QLatin1String("/ch1-s2"))
            return QStringLiteral("no Pardex stream at %1").arg(path);
        // Pardex addresses are settled by the path alone; the quality tables below are not
        // consulted for them.
        if (!query.isEmpty())
            return QStringLiteral("a Pardex stream takes no query");
        return {};
    }
    if (path != QLatin1String("/axis-media/media.amp"))
        return QStringLiteral("no stream at %1").arg(path);
    // The qualities each camera offers, by its table; a P7304 adds the camera last.
    static const QStringList standard{
        QStringLiteral("videocodec=h264&resolution=CIF&compression=50&fps=12&audio=1"),
        QStringLiteral("videocodec=h264&resolution=CIF&compression=50&fps=25&audio=1"),
        QStringLiteral("videocodec=h264&resolution=4CIF&compression=50&fps=12&audio=1"),
        QStringLiteral("videocodec=h264&resolution=4CIF&compression=30&fps=25&audio=1"),
    };
    static const QStringList hd{
        QStringLiteral("videocodec=h264&resolution=CIF&compression=30&fps=12&audio=1"),
        QStringLiteral("videocodec=h264&resolution=4CIF&compression=50&fps=12&audio=1"),
        QStringLiteral("videocodec=h264&resolution=1280x720&compression=30&fps=25&audio=1"),
        QStringLiteral("videocodec=h264&resolution=1920x1080&compression=30&fps=25&audio=1"),
    };
    QString quality = query;
    int camera = 1;
    static const QRegularExpression cameraSuffix(QStringLiteral("&camera=([1-4])$"));
    // Splits off a camera number at the very end: a query ending in &audio=1&camera=3 gives camera
    // 3 and a quality ending in &audio=1. Numbers outside 1 to 4 do not match, so on a
    // multi-camera server &camera=5 is reported as a missing camera.
    if (const auto m = cameraSuffix.match(query); m.hasMatch()) {
        if (!server.multiCamera)
            return QStringLiteral("a single-camera server takes no camera in the address");
        camera = m.captured(1).toInt();
        quality = query.left(m.capturedStart());
    } else if (server.multiCamera) {
        return QStringLiteral("a P7304 address without &camera=");
    }
    if (!server.titles.contains(camera))
        return QStringLiteral("no camera %1 on this server").arg(camera);
    const bool isHd = server.hd.value(camera);
    // Compares the whole text, so the order of the parameters counts. CIF at compression 30 and 12
    // fps is accepted for an HD camera, but a standard one needs compression 50 there.
    if (!(isHd ? hd : standard).contains(quality))
        return QStringLiteral("%1 is not a quality of the %2 table")
            .arg(quality, isHd ? QStringLiteral("HD") : QStringLiteral("standard"));
    return {};
}

// Opens one RTSP server per address, all on the same port and sharing mount points and login. The
// port used is written back into the stream; false means no attempt could bind every address.
bool RtspService::addServer(StreamServer &stream, QString *error)
{
    GstRTSPMountPoints *mounts = gst_rtsp_mount_points_new();
    const QStringList paths = stream.pardex
        ? QStringList{QStringLiteral("/ch1-s1"), QStringLiteral("/ch1-s2")}
        : QStringList{QStringLiteral("/axis-media/media.amp")};
    for (const QString &path : paths) {
        // Each path gets its own info, because the factory that receives it deletes it.
        auto *info = new MediaFactoryInfo{
            d.get(), stream.serverId, stream.pardex, stream.titles, stream.multiCamera};
        // The mount points take over the factory, so it is not released here.
        gst_rtsp_mount_points_add_factory(mounts, path.toUtf8().constData(), newMediaFactory(info));
    }
    GstRTSPAuth *auth = gst_rtsp_auth_new();
    // The token gives whoever logs in the viewer role, and the factories grant access to just that
    // role.
    GstRTSPToken *token = gst_rtsp_token_new(
        GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, kViewerRole, nullptr);
    if (stream.basicAuth) {
        gchar *basic = gst_rtsp_auth_make_basic(
            stream.login.toUtf8().constData(), stream.password.toUtf8().constData());
        gst_rtsp_auth_add_basic(auth, basic, token);
        g_free(basic);
        // Limits the server to the one scheme, so a client is not offered the other.
        gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_BASIC);
    } else {
        gst_rtsp_auth_add_digest(
            auth, stream.login.toUtf8().constData(), stream.password.toUtf8().constData(), token);
        gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
    }
    gst_rtsp_token_unref(token);

    bool ok = false;
    const bool ephemeral = stream.port == 0;
    // A free port can be taken by someone else between the search and the bind, so a chosen port
    // gets up to 10 tries. A port fixed by the caller gets one, as trying it again elsewhere would
    // change the address.
    for (int attempt = 0; attempt < (ephemeral ? 10 : 1) && !ok; ++attempt) {
        const quint16 port = ephemeral ? freePortOn(stream.addresses) : stream.port;
        std::vector<Private::Server *> bound;
        // Port 0 means the search found none, which skips the binding for this attempt.
        ok = port != 0;
        for (const QHostAddress &address : stream.addresses) {
            if (!ok)
                break;
            auto *s = new Private::Server;
            s->server = gst_rtsp_server_new();
            s->serverId = stream.serverId;
            s->login = stream.login;
            s->password = stream.password;
            s->stream = stream;
            // Set before the server is attached, since the signal handlers fetch it without
            // testing for null.
            g_object_set_data(G_OBJECT(s->server), "orvanto-d", d.get());
            gst_rtsp_server_set_address(s->server, address.toString().toUtf8().constData());
            gst_rtsp_server_set_service(s->server, QByteArray::number(port).constData());
            gst_rtsp_server_set_mount_points(s->server, mounts);
            gst_rtsp_server_set_auth(s->server, auth);
            // Connected before attaching, so that the first client cannot slip past the handler.
            g_signal_connect(s->server, "client-connected", G_CALLBACK(onClientConnected), s);
            s->source = gst_rtsp_server_attach(s->server, d->context);
            // Stored before the result is known, so that a server that failed to attach is
            // released with the others.
            bound.push_back(s);
            ok = s->source != 0;
        }
        if (ok) {
            stream.port = port;
            d->servers.insert(d->servers.end(), bound.begin(), bound.end());
        } else {
            // One address may have bound before another failed. All of them are undone, so the
            // next attempt starts afresh with a new port.
            for (Private::Server *s : bound) {
                if (s->source)
                    if (GSource *source = g_main_context_find_source_by_id(d->context, s->source))
                        g_source_destroy(source);
                g_object_unref(s->server);
                delete s;
            }
        }
    }
    // The servers hold their own references to the mount points and the login.
    g_object_unref(mounts);
    g_object_unref(auth);
    if (!ok)
        *error = QStringLiteral("cannot listen for RTSP");
    return ok;
}

// Only stores the text, so it can be called from another thread. Running pipelines show it at the
// next refresh, within about 200 ms, and new ones start with it.
void RtspService::setOverlayText(const QString &serverId, int cameraNumber, const QString &text)
{
    std::lock_guard lock(d->mutex);
    d->texts.insert(Private::key(serverId, cameraNumber), text);
}

// Read when a pipeline is built, so viewers already connected keep the pictures they have.
void RtspService::setFrameStamps(bool enabled)
{
    d->stampFrames = enabled;
}

// Status 0 lifts the refusal. Another value is returned as the RTSP status of later describes, for
// example 503; streams already playing are not touched.
void RtspService::setRefusal(const QString &serverId, int status)
{
    std::lock_guard lock(d->mutex);
    if (status)
        d->refusals.insert(serverId, status);
    else
        d->refusals.remove(serverId);
}

// Applies to every camera of the server. Running streams stop at the next refresh, and a viewer
// who connects during the stall gets a pipeline whose valves are shut from the start.
void RtspService::setStalled(const QString &serverId, bool stalled)
{
    std::lock_guard lock(d->mutex);
    if (stalled)
        d->stalled.insert(serverId);
    else
        d->stalled.remove(serverId);
}

} // namespace sim
