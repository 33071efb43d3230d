// Printing through CUPS against a local IPP printer the test starts (ippeveprinter, on
// 127.0.0.1): a picture job arrives with its name and asks for monochrome, landscape and
// fill; HTML goes as HTML, and a printer that doesn't take it is "not supported"; a printer
// that doesn't answer is a failure. Everything started is stopped again.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "services/printing/cups_printer.h"
#include "services/services_fixture.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using Status = platform::PrintResult::Status;
using testing_support::ChildProcess;
using testing_support::FindProgram;

// A port nobody listens on right now.
int FreePort() {
    // Binding to port 0, left by the zeroed address, makes the system pick a free port, and
    // getsockname reads which one. The socket is closed before returning, so the number isn't
    // reserved and should be used soon. If bind or getsockname fails the result is 0.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Only opens a TCP connection and closes it again. Success means that something is listening, not
// that it has handled a print request.
bool Answers(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

platform::Texture Picture() {
    platform::Texture t(32, 20, false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x)
            t.SetPixel(x, y, {(x % 8) / 8.0f, 0.3f, y / 20.0f, 1.0f});
    // Red climbs from 0 to 0.875 and starts over every 8 columns, while blue rises from 0 to 0.95
    // down the rows, so the picture has both colour and detail.
    return t;
}

// Runs a private bus and a printer for each test. The bus address is put in the environment before
// StartPrinter is called, because a child process takes its environment when it starts. The
// printer then runs script_ for each job, and FirstJob reads what the script wrote under folder_.
class CupsPrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        printerProgram_ = FindProgram("ippeveprinter");
        daemon_ = FindProgram("dbus-daemon");
        // Skipping here also skips the test body, but TearDown still runs, with nothing started
        // and folder_ empty.
        if (printerProgram_.empty() || daemon_.empty())
            GTEST_SKIP() << "ippeveprinter (cups-ipp-utils) or dbus-daemon is not installed "
                            "(scripts/deps.sh installs them)";
        folder_ = services_test::FreshFolder("cups");
        // ippeveprinter sets up its (switched off) DNS-SD through a system bus: a private one.
        const std::string address =
            services_test::StartPrivateBus(bus_, daemon_, folder_, /*quiet=*/true);
        ASSERT_FALSE(address.empty()) << "dbus-daemon did not start or gave no address";
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        // Each document's job attributes (IPP_*) and type land in a file of their own.
        script_ = folder_ / "record-job.sh";
        // The script writes to a hidden file and then renames it within the same folder, so
        // FirstJob never sees a half-written record. $$ is the shell's process id, which keeps
        // jobs apart. The stream is a temporary that closes at the end of the statement, so the
        // script is complete before it can be run.
        std::ofstream(script_) << "#!/bin/sh\n"
                               << "out='" << (folder_ / "jobs").string() << "'\n"
                               << "mkdir -p \"$out\"\n"
                               << "env | grep -E '^(IPP_|CONTENT_TYPE=)' > \"$out/.$$\"\n"
                               << "mv \"$out/.$$\" \"$out/job-$$.env\"\n";
        fs::permissions(script_, fs::perms::owner_all);
    }

    void TearDown() override {
        // The printer stops first, as it uses the bus, and both are stopped before the folder they
        // work in is deleted.
        printer_.Stop();
        bus_.Stop();
        ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // A printer on 127.0.0.1 taking these document formats; its address.
    std::string StartPrinter(const std::string& formats) {
        fs::create_directories(folder_ / "spool");
        port_ = FreePort();
        EXPECT_GT(port_, 0);
        // The checks are EXPECT and not ASSERT because this function returns a value, and ASSERT
        // can only be used where the function returns void.
        EXPECT_TRUE(printer_.Start(
            {printerProgram_, "-r", "off", "-p", std::to_string(port_), "-f", formats, "-c",
             script_.string(), "-d", (folder_ / "spool").string(), "JigsawTest"},
            /*quiet=*/true));
        // A started process isn't listening yet, so this tries every 20 ms for up to 10 seconds.
        // Returning early would let the first print request meet a closed port.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Answers(port_) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(Answers(port_)) << "ippeveprinter doesn't answer on port " << port_;
        return "ipp://127.0.0.1:" + std::to_string(port_) + "/ipp/print";
    }

    // The attributes of the first job the printer processed, waiting for it.
    std::map<std::string, std::string> FirstJob() {
        std::map<std::string, std::string> out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ec;
            // The jobs folder exists only once the script has run. Until then the error code turns
            // the listing into an empty one instead of an exception, and the loop tries again.
            for (const auto& entry : fs::directory_iterator(folder_ / "jobs", ec)) {
                // A record still being written is named like ".123", which has no extension as far
                // as the path is concerned, so it is passed over.
                if (entry.path().extension() != ".env")
                    continue;
                std::ifstream in(entry.path());
                for (std::string line; std::getline(in, line);) {
                    // Splits at the first '=' only, so a value may contain more of them.
                    auto eq = line.find('=');
                    if (eq != std::string::npos)
                        out[line.substr(0, eq)] = line.substr(eq + 1);
                }
                // Returns after one record. The order of a folder listing isn't defined, so a test
                // should send just one job before asking.
                return out;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "no job reached the printer";
        return out;
    }

    // The result is returned as soon as PrintHtml returns, so the callback must have run by then.
    // A later call would write to a local that is gone, and without a call the caller gets a
    // default result.
    static platform::PrintResult Heard(platform::Printer& printer, const std::string& html) {
        platform::PrintResult heard;
        printer.PrintHtml(html, "WrenfoldPrintJob",
                          [&](const platform::PrintResult& r) { heard = r; });
        return heard;
    }

    std::string printerProgram_, daemon_;
    fs::path folder_, script_;
    int port_ = 0;
    ChildProcess bus_, printer_;
};

TEST_F(CupsPrinterTest, APictureJobArrivesWithItsNameAndOptions) {
    // The printer offers two formats, and the check on CONTENT_TYPE below holds that the picture
    // goes out as PNG and not as raster.
    platform::CupsPrinter printer(StartPrinter("image/png,image/pwg-raster"));
    ASSERT_TRUE(printer.Supported());
    platform::PrintImageOptions options;
    options.monochrome = options.landscape = options.fill = true;
    platform::PrintResult heard;
    // Counting the calls shows that the callback runs exactly once, and before PrintImage returns,
    // since nothing waits for it here.
    int calls = 0;
    printer.PrintImage(Picture(), "WrenfoldPrintJob", options, [&](const platform::PrintResult& r) {
        heard = r;
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(heard.status, Status::Printed) << heard.error;
    EXPECT_GT(heard.jobId, 0);
    // These values come from the printer's side, through the script, so they show what arrived and
    // not merely what was asked for. An attribute that is absent reads as an empty string and
    // fails its comparison.
    auto job = FirstJob();
    EXPECT_EQ(job["IPP_JOB_NAME"], "WrenfoldPrintJob");
    EXPECT_EQ(job["CONTENT_TYPE"], "image/png");
    EXPECT_EQ(job["IPP_PRINT_COLOR_MODE"], "monochrome");
    EXPECT_EQ(job["IPP_ORIENTATION_REQUESTED"], "landscape");
    EXPECT_EQ(job["IPP_PRINT_SCALING"], "fill");
}

TEST_F(CupsPrinterTest, HtmlGoesAsHtml) {
    // text/html is in the printer's list here, which is the one difference from the next test,
    // where the same call is refused.
    platform::CupsPrinter printer(StartPrinter("image/png,text/html"));
    auto r = Heard(printer, "<html><body><h1>Test Content</h1></body></html>");
    ASSERT_EQ(r.status, Status::Printed) << r.error;
    auto job = FirstJob();
    EXPECT_EQ(job["CONTENT_TYPE"], "text/html");
    EXPECT_EQ(job["IPP_JOB_NAME"], "WrenfoldPrintJob");
}

TEST_F(CupsPrinterTest, APrinterWithoutHtmlIsNotSupportedForIt) {
    platform::CupsPrinter printer(StartPrinter("image/png"));
    auto r = Heard(printer, "<html></html>");
    EXPECT_EQ(r.status, Status::NotSupported) << r.error;
    // The reason has to name the format the printer lacks, so the message says what was missing.
    EXPECT_NE(r.error.find("text/html"), std::string::npos) << r.error;
}

TEST_F(CupsPrinterTest, APrinterThatDoesNotAnswerIsAFailure) {
    // Nobody listens there.
    platform::CupsPrinter printer("ipp://127.0.0.1:" + std::to_string(FreePort()) + "/ipp/print");
    // The printer can't be asked for its formats, so the answer must be Failed. NotSupported is
    // kept for a printer that does answer but doesn't list HTML.
    auto r = Heard(printer, "<html></html>");
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
