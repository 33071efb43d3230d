#include "services/wallpaper/portal_wallpaper.h"

#include <gio/gio.h>
#include <libportal/portal.h>

#include <algorithm>
#include <list>

#include "core/clock.h"
#include "core/log.h"
#include "formats/format.h"
#include "formats/png_encoder.h"
#include "platform/new_file.h"

namespace platform {

namespace {
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kWallpaperInterface = "org.freedesktop.portal.Wallpaper";
// How long the bus may take to say whether a portal is there.
constexpr int kProbeTimeoutMs = 3000;

std::string ErrorText(GError* error) {
    return error && error->message ? error->message : "unknown error";
}
}  // namespace

struct PortalWallpaper::Impl {
    struct Request {
        Impl* owner = nullptr;
        // The picture, written into the folder only once a portal has answered.
        std::vector<uint8_t> png;
        std::filesystem::path file;
        std::string uri;
        std::function<void(const WallpaperResult&)> done;
        GCancellable* cancellable = nullptr;
        // Handed to libportal (past our own probe of the bus).
        bool withPortal = false;
    };

    std::filesystem::path folder;
    // Our own main context: the answers are dispatched when Poll() iterates it, on the
    // game's thread, whatever else uses GLib's default context.
    GMainContext* context = g_main_context_new();
    // Held while we live, so that libportal shares this connection (and its settings).
    GDBusConnection* bus = nullptr;
    XdpPortal* portal = nullptr;
    std::list<Request> requests;

    // Set while going away: answers that still come in are dropped, not passed on to owners
    // that may be gone already.
    bool closing = false;

    ~Impl() {
        closing = true;
        // Our own calls are cancelled and let report back (for half a second at most).
        // Requests already with libportal are left alone: its cancellation reads memory it
        // has freed. Their answers are never dispatched, since nobody iterates this context
        // after us.
        auto ours = [this] {
            return std::any_of(requests.begin(), requests.end(),
                               [](const Request& r) { return !r.withPortal; });
        };
        for (Request& r : requests) {
            if (!r.withPortal)
                g_cancellable_cancel(r.cancellable);
        }
        for (int i = 0; i < 500 && ours(); ++i) {
            while (g_main_context_iteration(context, FALSE)) {
            }
            if (ours())
                g_usleep(1000);
        }
        for (Request& r : requests)
            g_object_unref(r.cancellable);
        if (portal)
            g_object_unref(portal);
        if (bus)
            g_object_unref(bus);
        g_main_context_unref(context);
    }

    void Finish(Request* r, WallpaperResult result) {
        auto done = std::move(r->done);
        g_object_unref(r->cancellable);
        requests.remove_if([r](const Request& x) { return &x == r; });
        if (done && !closing)
            done(result);
    }

    static void OnProbed(GObject* source, GAsyncResult* res, gpointer data) {
        auto* r = static_cast<Request*>(data);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, &error);
        if (!reply) {
            std::string why = ErrorText(error);
            g_error_free(error);
            r->owner->Finish(r, {WallpaperResult::Status::NotAvailable,
                                 "no desktop portal answers on the session bus (" + why + ")"});
            return;
        }
        g_variant_unref(reply);
        std::string why;
        if (!r->owner->WritePicture(r, why)) {
            r->owner->Finish(r, {WallpaperResult::Status::Failed, why});
            return;
        }
        r->owner->Ask(r);
    }

    // Writes the picture the desktop is to read; false with the reason in why.
    bool WritePicture(Request* r, std::string& why) {
        std::string error;
        std::optional<std::filesystem::path> file = WriteNewFile(
            folder, "Wallpaper" + FormatDate(LocalNow(), "yyyyMMddHHmmss"), ".png", r->png, &error);
        r->png = {};
        if (!file) {
            why = "the picture couldn't be written: " + error;
            return false;
        }
        r->file = *file;
        gchar* uri = g_filename_to_uri(std::filesystem::absolute(*file).c_str(), nullptr, nullptr);
        if (!uri) {
            why = "no address for " + file->string();
            RemovePicture(r);
            return false;
        }
        r->uri = uri;
        g_free(uri);
        return true;
    }

    // A picture no desktop took is of no use to anyone.
    static void RemovePicture(Request* r) {
        if (r->file.empty())
            return;
        std::error_code ec;
        std::filesystem::remove(r->file, ec);
        r->file.clear();
    }

    static void OnBus(GObject*, GAsyncResult* res, gpointer data) {
        auto* r = static_cast<Request*>(data);
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_finish(res, &error);
        if (!bus) {
            std::string why = ErrorText(error);
            g_error_free(error);
            r->owner->Finish(r, {WallpaperResult::Status::NotAvailable,
                                 "there is no session bus (" + why + ")"});
            return;
        }
        // The game must not end with the session bus: GLib's default for a shared bus
        // connection is to stop the process when it closes.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        if (!r->owner->bus)
            r->owner->bus = G_DBUS_CONNECTION(g_object_ref(bus));
        g_main_context_push_thread_default(r->owner->context);
        // The portal is there when its Wallpaper interface tells its version.
        g_dbus_connection_call(bus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties",
                               "Get", g_variant_new("(ss)", kWallpaperInterface, "version"),
                               G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs,
                               r->cancellable, &Impl::OnProbed, r);
        g_main_context_pop_thread_default(r->owner->context);
        g_object_unref(bus);
    }

    void Ask(Request* r) {
        g_main_context_push_thread_default(context);
        if (!portal)
            portal = xdp_portal_new();
        r->withPortal = true;
        xdp_portal_set_wallpaper(portal, nullptr, r->uri.c_str(), XDP_WALLPAPER_FLAG_BACKGROUND,
                                 r->cancellable, &Impl::OnSet, r);
        g_main_context_pop_thread_default(context);
    }

    static void OnSet(GObject* source, GAsyncResult* res, gpointer data) {
        auto* r = static_cast<Request*>(data);
        GError* error = nullptr;
        if (xdp_portal_set_wallpaper_finish(XDP_PORTAL(source), res, &error)) {
            r->owner->Finish(r, {WallpaperResult::Status::Set, {}});
            return;
        }
        std::string why = ErrorText(error);
        if (error)
            g_error_free(error);
        RemovePicture(r);
        r->owner->Finish(r, {WallpaperResult::Status::Failed, "the desktop refused: " + why});
    }
};

PortalWallpaper::PortalWallpaper(std::filesystem::path pictureFolder)
    : impl_(std::make_unique<Impl>()) {
    impl_->folder = std::move(pictureFolder);
}

PortalWallpaper::~PortalWallpaper() = default;

int PortalWallpaper::pending() const {
    return static_cast<int>(impl_->requests.size());
}

void PortalWallpaper::SetFromTexture(const Texture& picture,
                                     std::function<void(const WallpaperResult&)> done) {
    // Encoded now, while the texture is there; written only once a portal is known to be
    // there to take it, so that nothing is left behind where none is.
    std::vector<uint8_t> png;
    try {
        png = EncodePNG(picture);
    } catch (const std::exception& e) {
        if (done)
            done({WallpaperResult::Status::Failed,
                  std::string("the picture couldn't be written: ") + e.what()});
        return;
    }
    Impl::Request& r = impl_->requests.emplace_back();
    r.owner = impl_.get();
    r.png = std::move(png);
    r.done = std::move(done);
    r.cancellable = g_cancellable_new();
    g_main_context_push_thread_default(impl_->context);
    g_bus_get(G_BUS_TYPE_SESSION, r.cancellable, &Impl::OnBus, &r);
    g_main_context_pop_thread_default(impl_->context);
}

void PortalWallpaper::Poll() {
    // A bounded number of dispatches: a flood of answers never stalls a frame.
    for (int i = 0; i < 64 && g_main_context_iteration(impl_->context, FALSE); ++i) {
    }
}

}  // namespace platform
