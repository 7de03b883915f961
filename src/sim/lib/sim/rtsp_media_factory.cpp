/*
 * Builds the GStreamer pipeline that each RTSP viewer gets, through a GObject subclass of the
 * library's media factory. The server calls simGenKey() and simCreateElement() for an address;
 * both take the camera number from it, and the latter assembles a test picture and tone with the
 * camera's title on top. Every pipeline is entered in the service's stream list with weak
 * references, so the service can change its text or stall it later without keeping it alive. That
 * list and the texts and stalls are shared and guarded by the service's mutex.
 */
#include "sim/rtsp_media_factory.h"

#include "sim/frame_stamp.h"
#include "sim/sim_logging.h"

#include <QUrlQuery>

namespace sim {

namespace {

// Small and slow on purpose: the machine that runs the tests has two cores.
constexpr int kWidth = 352;
constexpr int kHeight = 288;
// Also used as the longest key frame distance, so a decoder that joins or loses data waits at most
// 10 frames, one second.
constexpr int kFps = 10;

struct SimMediaFactory
{
    // Must stay the first member: GObject casts between the parent and this struct rely on both
    // starting at the same address.
    GstRTSPMediaFactory parent;
    MediaFactoryInfo *info;
};

struct SimMediaFactoryClass
{
    GstRTSPMediaFactoryClass parent_class;
};

GType sim_media_factory_get_type();
// Generates the get_type function and sim_media_factory_parent_class, and expects the init and
// class_init functions below under exactly these names.
G_DEFINE_TYPE(SimMediaFactory, sim_media_factory, GST_TYPE_RTSP_MEDIA_FACTORY)

int cameraOfUrl(const MediaFactoryInfo *info, const GstRTSPUrl *url)
{
    // A P7304 serves no camera for an address that does not name one.
    if (info->pardex || !url->query)
        return info->multiCamera ? -1 : 1;
    const QUrlQuery query(QString::fromUtf8(url->query));
    if (!query.hasQueryItem(QStringLiteral("camera")))
        return info->multiCamera ? -1 : 1;
    // A camera value that is not a number becomes -1 rather than falling back to camera 1, so a
    // malformed address is not served as if it were valid.
    bool ok = false;
    const int camera = query.queryItemValue(QStringLiteral("camera")).toInt(&ok);
    return ok ? camera : -1;
}

// Puts the camera number in the key, because the path alone is the same for all cameras of a
// server: server S with camera 2 gives S/axis-media/media.amp#2. The library frees the returned
// string.
gchar *simGenKey(GstRTSPMediaFactory *factory, const GstRTSPUrl *url)
{
    const MediaFactoryInfo *info = reinterpret_cast<SimMediaFactory *>(factory)->info;
    return g_strdup_printf(
        "%s%s#%d", qPrintable(info->serverId), url->abspath, cameraOfUrl(info, url));
}

// Each picture as it leaves the camera's sensor, before it is encoded: its time, for the delay
// a viewer shows it with.
GstPadProbeReturn stampFrame(GstPad *, GstPadProbeInfo *info, gpointer)
{
    // The buffer may be shared, so it is made writable before painting. That call can return a
    // different buffer and gives up the old one, hence the probe must be handed the result.
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        // I420: the luma plane first, its rows padded to 4 bytes.
        frameStamp::paint(map.data, (kWidth + 3) & ~3, frameStamp::nowMs());
        gst_buffer_unmap(buffer, &map);
    }
    return GST_PAD_PROBE_OK;
}

GstElement *simCreateElement(GstRTSPMediaFactory *factory, const GstRTSPUrl *url)
{
    const MediaFactoryInfo *info = reinterpret_cast<SimMediaFactory *>(factory)->info;
    const int camera = cameraOfUrl(info, url);
    // Without a title there is no such camera. The null result makes the library fail the request,
    // which is also the end of a -1 that has no title.
    if (!info->titles.contains(camera))
        return nullptr;
    // The library finds the streams by the names pay0 and pay1, and the code below looks up
    // overlay, vvalve, avalve and stamp, so these names must match. The stamp element is present
    // only when frame stamps are on, and I420 is forced with it because the probe writes straight
    // into the luma plane.
    const QByteArray launch
        = QStringLiteral(
            "( videotestsrc is-live=true pattern=ball ! "
            "video/x-raw,width=%1,height=%2,framerate=%3/1 %4"
            "! textoverlay name=overlay font-desc=\"Sans 10\" valignment=top halignment=left "
            "line-alignment=left "
            "shaded-background=true ! timeoverlay valignment=bottom halignment=right "
            "font-desc=\"Sans 8\" "
            "! videoconvert ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=%3 "
            "bitrate=300 "
            "! video/x-h264,profile=baseline ! valve name=vvalve ! rtph264pay name=pay0 pt=96 "
            "config-interval=1 "
            "audiotestsrc is-live=true wave=sine freq=440 volume=0.05 samplesperbuffer=400 "
            "! audio/x-raw,rate=8000,channels=1 ! alawenc ! valve name=avalve ! rtppcmapay "
            "name=pay1 pt=8 )")
              .arg(kWidth)
              .arg(kHeight)
              .arg(kFps)
              .arg(info->d->stampFrames ? QStringLiteral(",format=I420 ! identity name=stamp ")
                                        : QString())
              .toUtf8();
    GError *error = nullptr;
    GstElement *bin
        = gst_parse_launch_full(launch.constData(), nullptr, GST_PARSE_FLAG_PLACE_IN_BIN, &error);
    if (!bin) {
        qCWarning(lcRtsp, "orvanto-sim: RTSP pipeline: %s", error ? error->message : "?");
        g_clear_error(&error);
        return nullptr;
    }
    // The parser can return a pipeline and still set an error, so it is freed on success too.
    g_clear_error(&error);
    if (GstElement *stamp = gst_bin_get_by_name(GST_BIN(bin), "stamp")) {
        GstPad *pad = gst_element_get_static_pad(stamp, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, stampFrame, nullptr, nullptr);
        gst_object_unref(pad);
        gst_object_unref(stamp);
    }
    auto *stream = new RtspService::Private::Stream;
    stream->key = RtspService::Private::key(info->serverId, camera);
    stream->serverId = info->serverId;
    GstElement *overlay = gst_bin_get_by_name(GST_BIN(bin), "overlay");
    GstElement *vvalve = gst_bin_get_by_name(GST_BIN(bin), "vvalve");
    GstElement *avalve = gst_bin_get_by_name(GST_BIN(bin), "avalve");
    // Weak references let the pipeline die with its viewer; refreshStreams() notices the dead
    // overlay and deletes the entry.
    g_weak_ref_init(&stream->overlay, overlay);
    g_weak_ref_init(&stream->videoValve, vvalve);
    g_weak_ref_init(&stream->audioValve, avalve);
    {
        // Reads the current state and enters the stream under one lock, so a new viewer starts
        // with the latest text and stall, and later changes reach it through refreshStreams().
        std::lock_guard lock(info->d->mutex);
        stream->shownText = info->d->texts.value(stream->key, info->titles.value(camera));
        stream->shownStalled = info->d->stalled.contains(info->serverId);
        g_object_set(overlay, "text", stream->shownText.toUtf8().constData(), nullptr);
        g_object_set(vvalve, "drop", gboolean(stream->shownStalled), nullptr);
        g_object_set(avalve, "drop", gboolean(stream->shownStalled), nullptr);
        info->d->streams.push_back(stream);
    }
    // Drops the references the lookups returned; the bin keeps its own.
    gst_object_unref(overlay);
    gst_object_unref(vvalve);
    gst_object_unref(avalve);
    return bin;
}

// The factory owns its info, so it goes here, before the parent class finishes the object.
void sim_media_factory_finalize(GObject *object)
{
    delete reinterpret_cast<SimMediaFactory *>(object)->info;
    G_OBJECT_CLASS(sim_media_factory_parent_class)->finalize(object);
}

void sim_media_factory_class_init(SimMediaFactoryClass *klass)
{
    G_OBJECT_CLASS(klass)->finalize = sim_media_factory_finalize;
    GST_RTSP_MEDIA_FACTORY_CLASS(klass)->create_element = simCreateElement;
    GST_RTSP_MEDIA_FACTORY_CLASS(klass)->gen_key = simGenKey;
}

void sim_media_factory_init(SimMediaFactory *factory)
{
    factory->info = nullptr;
}

} // namespace

GstRTSPMediaFactory *newMediaFactory(MediaFactoryInfo *info)
{
    auto *factory
        = static_cast<SimMediaFactory *>(g_object_new(sim_media_factory_get_type(), nullptr));
    factory->info = info;
    auto *f = reinterpret_cast<GstRTSPMediaFactory *>(factory);
    // One pipeline per client, as a camera serves each viewer: a shared one that the last viewer
    // left can be handed, half torn down, to the next, which then waits for pictures forever.
    gst_rtsp_media_factory_set_shared(f, FALSE);
    // Both permissions are needed: one to see the mount point, the other to build its pipeline.
    // They are tied to the role that addServer() puts in the login's token.
    gst_rtsp_media_factory_add_role(f, kViewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS,
        G_TYPE_BOOLEAN, TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    return f;
}

} // namespace sim
