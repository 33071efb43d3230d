#include "services/toast/toast_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text_renderer.h"
#include "platform/text/translator.h"
#include "platform/ui/screen_form.h"

namespace platform {

namespace {

UiDrawItem Box(float x, float y, float w, float h, Color color) {
    UiDrawItem item;
    item.corners = {Vector2{x, y}, Vector2{x + w, y}, Vector2{x + w, y + h}, Vector2{x, y + h}};
    item.color = color;
    return item;
}

}  // namespace

void AppendToastQuads(ToastQueue& queue, int width, int height, TextRenderer* text,
                      const Translator* translator, UiDrawList& out, float pixelRatio,
                      float bottomClear) {
    const ToastQueue::Showing* toast = queue.Current();
    if (!toast || !text || !text->ok() || width <= 0 || height <= 0)
        return;
    // Sized from the screen's short side, like the rest of the interface (in points on a
    // phone, whose short side would make it too small to read).
    const float unit = FormOf(width, height, pixelRatio) == ScreenForm::Wide
                           ? std::min(width, height) / 720.0f
                           : UiScale(width, height, pixelRatio);
    const int size = std::max(10, static_cast<int>(std::lround(26.0f * unit)));
    // Wrapped text is as wide as its wrap width: only a message too long for one line wraps.
    const int maxWidth = static_cast<int>(width * 0.8f);
    // Toasts are told in English and shown in the run's language.
    const std::string shown(translator ? translator->Translate(toast->text)
                                       : std::string_view(toast->text));
    const bool oneLine = shown.find('\n') == std::string::npos &&
                         text->Measure(shown, size).x <= static_cast<float>(maxWidth);
    auto label = text->Render(shown, size, TextAlignment::Center, oneLine ? 0 : maxWidth);
    if (!label || label->width() == 0)
        return;
    const float padX = 28.0f * unit, padY = 14.0f * unit;
    const float w = label->width() + 2.0f * padX, h = label->height() + 2.0f * padY;
    const float x = std::round((width - w) * 0.5f);
    const float y = std::round(std::max(height * 0.12f, bottomClear + 8.0f * unit));
    const float a = toast->opacity;
    int order = out.empty() ? 0 : out.back().order + 1;
    UiDrawItem box = Box(x, y, w, h, {0.08f, 0.08f, 0.09f, 0.85f * a});
    box.order = order++;
    out.push_back(std::move(box));
    UiDrawItem glyphs = Box(x + padX, y + padY, static_cast<float>(label->width()),
                            static_cast<float>(label->height()), Color{1, 1, 1, a});
    glyphs.texture = std::move(label);
    glyphs.order = order;
    out.push_back(std::move(glyphs));
}

}  // namespace platform
