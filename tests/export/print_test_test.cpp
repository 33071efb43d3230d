// The print actions: each outcome of the printer has its toast, and a page that couldn't be
// fetched is not sent.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "export/export_fixture.h"
#include "shell/print_test.h"

namespace {

using namespace export_test;
using game::PrintTest;
using Status = platform::PrintResult::Status;

// A printer that keeps a copy of each job and at once gives the answer fixed at construction, so
// image and HTML outcomes can be checked without waiting for a device.
class ScriptedPrinter : public platform::Printer {
  public:
    ScriptedPrinter(bool supported, Status answer) : supported_(supported), answer_(answer) {}
    struct Job {
        std::string kind, jobName;
        platform::PrintImageOptions options;
        std::string html;
    };
    std::vector<Job> jobs;

    // Independent of the answer, so a test can pair an unsupported printer with a success it
    // should never get to report.
    bool Supported() override { return supported_; }
    void PrintImage(const platform::Texture&, const std::string& jobName,
                    const platform::PrintImageOptions& options,
                    std::function<void(const platform::PrintResult&)> done) override {
        jobs.push_back({"image", jobName, options, {}});
        // Any answer other than Printed carries the message, NotSupported included.
        done({answer_, answer_ == Status::Printed ? "" : "out of paper", 3});
    }
    void PrintHtml(const std::string& html, const std::string& jobName,
                   std::function<void(const platform::PrintResult&)> done) override {
        jobs.push_back({"html", jobName, {}, html});
        done({answer_, answer_ == Status::Printed ? "" : "refused", 4});
    }

  private:
    bool supported_;
    Status answer_;
};

struct PrintTestTest : ExportFixture {
    PrintTest* print = nullptr;
    // Borrowed from the engine's device services, and null until UsePrinter is called. Each call
    // installs a new printer with an empty job list, so counts start again from zero.
    ScriptedPrinter* printer = nullptr;
    PrintTestTest() {
        print = engine.CreateObject("Print")->AddComponent<PrintTest>();
        print->image = Picture();
    }
    void UsePrinter(bool supported, Status answer) {
        auto p = std::make_unique<ScriptedPrinter>(supported, answer);
        printer = p.get();
        platform::Devices(engine).set_printer(std::move(p));
    }
};

TEST_F(PrintTestTest, ImageJobNameOptionsAndToasts) {
    struct Case {
        bool supported;
        Status answer;
        const char* toast;
        size_t jobs;
    };
    // The last two rows expect the same toast and differ in the job count: a printer can turn down
    // a job it received, or say beforehand that it takes none. The final row's answer is Printed,
    // so ignoring Supported() would show up as a success toast and an extra job.
    const Case cases[] = {
        {true, Status::Printed, "Printing success", 1},
        {true, Status::Failed, "Printing failed", 1},
        {true, Status::NotSupported, "Printing is not supported", 1},
        {false, Status::Printed, "Printing is not supported", 0},
    };
    for (const Case& c : cases) {
        UsePrinter(c.supported, c.answer);
        print->OnPrintImage();
        // Fatal on purpose, because jobs[0] is read below.
        ASSERT_EQ(printer->jobs.size(), c.jobs) << c.toast;
        // Toasts pile up over the cases, so only the newest belongs to this one.
        EXPECT_EQ(Toasts().back(), c.toast);
        if (c.jobs) {
            const auto& job = printer->jobs[0];
            EXPECT_EQ(job.jobName, "WrenfoldPrintJob");
            EXPECT_TRUE(job.options.monochrome);
            EXPECT_TRUE(job.options.landscape);
            EXPECT_TRUE(job.options.fill);
        }
    }
    EXPECT_TRUE(log.ContainsText("Printing failed: out of paper"));
}

TEST_F(PrintTestTest, HtmlTextGoesAsGiven) {
    UsePrinter(true, Status::Printed);
    print->OnPrintHtmlText();
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].kind, "html");
    EXPECT_EQ(printer->jobs[0].html,
              "<html><body><h1>Test Content</h1><p>Testing, testing, testing...</p></body></html>");
    EXPECT_EQ(printer->jobs[0].jobName, "WrenfoldPrintJob");
    // A success of an HTML job shows no toast; a printer refusing HTML says "not supported".
    EXPECT_TRUE(Toasts().empty());
    // The history is still empty here, so the single toast expected below must come from this
    // second printer.
    UsePrinter(true, Status::NotSupported);
    print->OnPrintHtmlText();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Printing is not supported"});
}

TEST_F(PrintTestTest, PageFromAnAddress) {
    const fs::path page = root / "page.html";
    ASSERT_TRUE(platform::WriteFileAtomic(page, std::string_view("<html><p>hello</p></html>")));
    UsePrinter(true, Status::Printed);
    // Steps the engine until a job or a toast appears, or ten real seconds pass. The short sleep
    // gives the page fetch time to progress between steps. It returns at once if either list
    // already holds something, so jobs must be cleared before it is used again.
    auto frames = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (printer->jobs.empty() && Toasts().empty() &&
               std::chrono::steady_clock::now() < deadline) {
            engine.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    print->pageUrl = "file://" + page.string();
    print->OnPrintHtmlFromUrl();
    frames();
    // Also catches a timeout, which leaves the list empty.
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].html, "<html><p>hello</p></html>");
    // A page that isn't there is not printed.
    printer->jobs.clear();
    print->pageUrl = "file://" + (root / "missing.html").string();
    print->OnPrintHtmlFromUrl();
    frames();
    EXPECT_TRUE(printer->jobs.empty());
    // One toast in the whole history shows two things: the missing page was reported, and the
    // earlier successful print added none.
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Printing failed"});
}

}  // namespace
