// The browser's build has no NATS client of ours: a shared board is not offered there yet, and
// a session says so when asked to host or join.
#include "services/coop/coop_session.h"

namespace platform {

namespace {

class NoCoopSession final : public CoopSession {
  public:
    NoCoopSession() : me_(NewCoopToken(10)) {}
    const std::string& playerId() const override { return me_; }
    std::optional<std::string> Host(const CoopBoard&, std::string_view, const CoopPresence&,
                                    std::string* error) override {
        if (error)
            *error = "playing together is not available in the browser";
        return std::nullopt;
    }
    std::optional<CoopRoom> Join(std::string_view, const CoopPresence&,
                                 std::string* error) override {
        if (error)
            *error = "playing together is not available in the browser";
        return std::nullopt;
    }
    void Seed(std::vector<CoopPieceState>) override {}
    void Take(CoopPieceWrites) override {}
    void Write(CoopPieceWrites) override {}
    CoopEvents Poll() override { return {}; }

  private:
    std::string me_;
};

}  // namespace

std::unique_ptr<CoopSession> MakeNatsCoopSession(std::string) {
    return std::make_unique<NoCoopSession>();
}

}  // namespace platform
