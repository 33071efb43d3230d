#pragma once
// Printing from the game: a picture, or an HTML page given as text or fetched from an
// address, sent to the printer as job "WrenfoldPrintJob".

#include <optional>
#include <string>

#include "core/texture.h"
#include "core/translatable.h"
#include "platform/scene/component.h"
#include "services/download/download.h"

namespace platform {
struct ComponentType;
}

namespace game {

class PrintTest : public platform::ComponentBase<PrintTest> {
  public:
    static constexpr const char* kTypeName = "PrintTest";
    static void Bind(platform::ComponentType& t);

    static constexpr const char* kJobName = "WrenfoldPrintJob";
    static constexpr const char* kHtmlText =
        "<html><body><h1>Test Content</h1><p>Testing, testing, testing...</p></body></html>";

    platform::TexturePtr image;
    // The page OnPrintHtmlFromUrl prints.
    std::string pageUrl = "https://openprinting.github.io/";

    void OnPrintImage();
    void OnPrintHtmlText();
    void OnPrintHtmlFromUrl();

  private:
    platform::Routine FetchAndPrint(std::string url);
    void PrintHtml(const std::string& html);
};

inline constexpr const char* kToastPrinted = platform::TextToTranslate("Printing success");
inline constexpr const char* kToastPrintUnsupported =
    platform::TextToTranslate("Printing is not supported");
inline constexpr const char* kToastPrintFailed = platform::TextToTranslate("Printing failed");

}  // namespace game
