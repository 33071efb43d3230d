/*
 * Turns the text of a recording into a list of steps, then hands out the input events that fall
 * due as the game's frames pass. Parse keeps a running frame counter, expands commands such as a
 * drag into single events, and sorts the steps between waits by frame. The player walks that list
 * with one index and stops at the first step not yet due, so it depends on that order. Clicks and
 * waits stay unresolved until played, because they ask the ScriptWorld about the screen of that
 * moment. A wait shifts the frames of everything after it by the time it took.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "formats/format.h"

namespace platform {

using Step = InputScript::Step;

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Frames and counts beyond these are no recording anyone made; they would overflow the frame
// counter or fill memory with the steps of one drag.
constexpr float kMaxFrame = 1e9f;
constexpr float kMaxDragFrames = 100000.0f;
// As a float this rounds up to 2147483648, which still fits the int64_t that a finger id is cast
// to.
constexpr float kMaxFingerId = 2147483647.0f;

// Finite numbers only: a position or count of NaN or infinity means nothing.
bool Number(const std::string& s, float& out) {
    auto v = ParseFloat(s);
    if (!v || !std::isfinite(*v))
        return false;
    // Written only on success, so a caller's default survives a word that is not a number.
    out = *v;
    return true;
}

InputEvent Mouse(InputEventType type, MouseButton button, Vector2 at) {
    InputEvent e;
    e.type = type;
    e.button = button;
    e.position = at;
    e.clicks = 1;
    return e;
}

}  // namespace

// Reads line by line and gives up at the first bad one, dropping the steps gathered so far. The
// counter frame is where the next command lands; some commands place steps ahead of it, and only
// some of those move it on.
std::optional<InputScript> InputScript::Parse(const std::string& text, std::string* error) {
    InputScript script;
    long long frame = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::optional<InputScript> {
        if (error)
            *error = "line " + std::to_string(lineNo) + ": " + why + " (\"" + line + "\")";
        return std::nullopt;
    };
    auto add = [&](long long f, InputEvent e) {
        Step step;
        step.kind = Step::Kind::Event;
        step.line = lineNo;
        step.frame = f;
        step.event = std::move(e);
        script.steps_.push_back(std::move(step));
    };
    // Where the commands since the last wait begin: they are put in frame order on their own.
    size_t segment = 0;
    // The sort is stable, so steps of one frame keep their written order, such as a button's press
    // before its release. After "@ 30" a drag over 10 frames fills frames 30 to 41; a following "@
    // 35" command is sorted in behind the drag's move of frame 35.
    auto closeSegment = [&] {
        std::stable_sort(script.steps_.begin() + static_cast<std::ptrdiff_t>(segment),
                         script.steps_.end(),
                         [](const Step& a, const Step& b) { return a.frame < b.frame; });
    };

    while (std::getline(in, line)) {
        ++lineNo;
        // Blank and comment lines are stored too, so that line n is found at index n - 1.
        script.lines_.push_back(line);
        auto w = Words(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        const std::string& cmd = w[0];
        if (cmd == "@" || cmd == "+") {
            float n;
            if (w.size() != 2 || !Number(w[1], n) || n < 0)
                return fail("expected a frame count");
            if (n > kMaxFrame)
                return fail("frame beyond " + FormatFloat(kMaxFrame));
            // The cast drops any fraction: "+ 2.7" moves on by 2 frames.
            const long long next =
                cmd == "@" ? static_cast<long long>(n) : frame + static_cast<long long>(n);
            // Checked again because a "+" within the limit can still carry the sum past it.
            if (next > static_cast<long long>(kMaxFrame))
                return fail("frame beyond " + FormatFloat(kMaxFrame));
            frame = next;
        } else if (cmd == "touch") {
            float id, x = 0, y = 0;
            if (w.size() < 3 || !Number(w[2], id) || std::fabs(id) > kMaxFingerId)
                return fail("expected touch down|move|up ID X Y");
            // Only down and move insist on a position; an up without one is sent at 0, 0.
            bool hasPos = w.size() >= 5 && Number(w[3], x) && Number(w[4], y);
            InputEvent e;
            e.fingerId = static_cast<int64_t>(id);
            e.position = {x, y};
            if (w[1] == "down" && hasPos) {
                e.type = InputEventType::TouchDown;
            } else if (w[1] == "move" && hasPos) {
                e.type = InputEventType::TouchMove;
            } else if (w[1] == "up") {
                e.type = InputEventType::TouchUp;
            } else {
                return fail("expected touch down|move|up ID X Y");
            }
            add(frame, e);
        } else if (cmd == "mouse") {
            // Index of the X word: 2, or 3 when a button is named, as in "mouse down right 10 20".
            size_t i = 2;
            MouseButton button = MouseButton::Left;
            if (w.size() >= 3 && (w[2] == "left" || w[2] == "right" || w[2] == "middle")) {
                button = w[2] == "left"
                             ? MouseButton::Left
                             : (w[2] == "right" ? MouseButton::Right : MouseButton::Middle);
                i = 3;
            }
            float x, y;
            if (w.size() != i + 2 || !Number(w[i], x) || !Number(w[i + 1], y)) {
                return fail("expected mouse down|up|move [button] X Y");
            }
            if (w[1] == "down") {
                add(frame, Mouse(InputEventType::MouseButtonDown, button, {x, y}));
            } else if (w[1] == "up") {
                add(frame, Mouse(InputEventType::MouseButtonUp, button, {x, y}));
            } else if (w[1] == "move") {
                add(frame, Mouse(InputEventType::MouseMove, button, {x, y}));
            } else {
                return fail("expected mouse down|up|move");
            }
        } else if (cmd == "drag") {
            float x0, y0, x1, y1, n;
            if (w.size() != 6 || !Number(w[1], x0) || !Number(w[2], y0) || !Number(w[3], x1) ||
                !Number(w[4], y1) || !Number(w[5], n) || n < 1 || n > kMaxDragFrames) {
                return fail("expected drag X0 Y0 X1 Y1 FRAMES (1 to " +
                            FormatFloat(kMaxDragFrames) + ")");
            }
            // The release comes one frame after the last move, so that frame has to fit as well.
            if (frame + static_cast<long long>(n) + 1 > static_cast<long long>(kMaxFrame))
                return fail("frame beyond " + FormatFloat(kMaxFrame));
            int steps = static_cast<int>(n);
            add(frame, Mouse(InputEventType::MouseButtonDown, MouseButton::Left, {x0, y0}));
            for (int s = 1; s <= steps; ++s) {
                // Reaches exactly 1 on the last step, so the final move is at the end point. "drag
                // 0 0 100 50 4" moves to 25, 12.5 on the first frame after the press and to 100,
                // 50 on the fourth; the release follows on the fifth.
                float t = static_cast<float>(s) / static_cast<float>(steps);
                add(frame + s, Mouse(InputEventType::MouseMove, MouseButton::Left,
                                     {x0 + (x1 - x0) * t, y0 + (y1 - y0) * t}));
            }
            frame += steps + 1;
            add(frame, Mouse(InputEventType::MouseButtonUp, MouseButton::Left, {x1, y1}));
        } else if (cmd == "wheel") {
            float steps;
            if (w.size() < 2 || !Number(w[1], steps))
                return fail("expected wheel STEPS [ctrl]");
            InputEvent e;
            e.type = InputEventType::MouseWheel;
            e.wheel = {0.0f, steps};
            e.modifiers.ctrl = w.size() >= 3 && w[2] == "ctrl";
            add(frame, e);
        } else if (cmd == "key") {
            const bool ctrl = w.size() == 4 && w[3] == "ctrl";
            if (w.size() != 3 && !ctrl)
                return fail("expected key down|up|press NAME [ctrl]");
            Key key = KeyFromName(w[2]);
            if (key == Key::Other)
                return fail("unknown key " + w[2]);
            InputEvent e;
            e.key = key;
            e.modifiers.ctrl = ctrl;
            if (w[1] == "down" || w[1] == "press") {
                e.type = InputEventType::KeyDown;
                add(frame, e);
            }
            if (w[1] == "up") {
                e.type = InputEventType::KeyUp;
                add(frame, e);
            } else if (w[1] == "press") {
                e.type = InputEventType::KeyUp;
                // The counter stays put, so later commands may share the press's frame. The sort
                // then puts them before this release.
                add(frame + 1, e);
            } else if (w[1] != "down") {
                return fail("expected key down|up|press NAME [ctrl]");
            }
        } else if (cmd == "drop") {
            auto pos = line.find("drop");
            std::string path = line.substr(pos + 4);
            // When only blanks follow, the search yields npos and the erase empties the string,
            // which the next check refuses.
            path.erase(0, path.find_first_not_of(" \t"));
            if (path.empty())
                return fail("expected drop PATH");
            InputEvent e;
            e.type = InputEventType::DropFile;
            e.path = path;
            add(frame, e);
        } else if (cmd == "type") {
            // The rest of the line as typed text, spaces inside kept.
            std::string text = line.substr(line.find("type") + 4);
            text.erase(0, text.find_first_not_of(" \t"));
            if (text.empty())
                return fail("expected type TEXT");
            InputEvent e;
            e.type = InputEventType::TextInput;
            e.text = text;
            add(frame, e);
        } else if (cmd == "click") {
            if (w.size() != 2)
                return fail("expected click NAME");
            // Holds just the name; the position is looked up when the step is played, since the
            // element may not exist or may move before then.
            Step step;
            step.kind = Step::Kind::Click;
            step.line = lineNo;
            step.frame = frame;
            step.name = w[1];
            script.steps_.push_back(std::move(step));
            frame += 1;
        } else if (cmd == "wait") {
            float n = 3600;
            if (w.size() < 2 || w.size() > 3 ||
                (w.size() == 3 && (!Number(w[2], n) || n < 1 || n > kMaxFrame)))
                return fail("expected wait NAME [FRAMES] (1 to " + FormatFloat(kMaxFrame) + ")");
            // Sorting up to here before the wait is added, and starting the next segment behind
            // it, keeps any step from crossing the wait, whatever its frame.
            closeSegment();
            Step step;
            step.kind = Step::Kind::Wait;
            step.line = lineNo;
            step.frame = frame;
            step.name = w[1];
            step.timeout = static_cast<long long>(n);
            script.steps_.push_back(std::move(step));
            segment = script.steps_.size();
        } else if (cmd == "quit") {
            InputEvent e;
            e.type = InputEventType::Quit;
            add(frame, e);
        } else {
            return fail("unknown command " + cmd);
        }
    }
    // The commands after the last wait have no later wait to sort them.
    closeSegment();
    return script;
}

std::string InputScript::LineText(int line) const {
    if (line < 1 || static_cast<size_t>(line) > lines_.size())
        return {};
    const std::string& text = lines_[static_cast<size_t>(line - 1)];
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A click's pending release is reported only when no steps remain, as the next unplayed line says
// more.
std::string InputScriptPlayer::Unplayed() const {
    const auto& steps = script_.steps();
    if (next_ < steps.size()) {
        const Step& step = steps[next_];
        std::string text =
            "line " + std::to_string(step.line) + " (\"" + script_.LineText(step.line) + "\")";
        if (step.kind == Step::Kind::Wait && waitingSince_)
            text += ", still waiting for " + step.name;
        return text;
    }
    if (!delayed_.empty())
        return "the release of the last click not played";
    return {};
}

std::vector<InputEvent> InputScriptPlayer::Next(long long frame, ScriptWorld& world) {
    std::vector<InputEvent> out;
    // Releases go out before this frame's steps, so a command right after a click finds the button
    // up. Being ahead of the failure check, they are also delivered after the script has failed.
    while (!delayed_.empty() && delayed_.front().first <= frame) {
        out.push_back(delayed_.front().second);
        delayed_.pop_front();
    }
    if (failed())
        return out;
    const auto& steps = script_.steps();
    auto lineOf = [](const Step& s) { return "line " + std::to_string(s.line) + ": "; };
    while (next_ < steps.size()) {
        const Step& step = steps[next_];
        const long long due = step.frame + shift_;
        if (due > frame)
            break;
        if (step.kind == Step::Kind::Event) {
            out.push_back(step.event);
        } else if (step.kind == Step::Kind::Click) {
            std::string why;
            auto at = world.ElementCentre(step.name, why);
            if (!at) {
                error_ = lineOf(step) + "click " + step.name + ": " + why;
                return out;
            }
            out.push_back(Mouse(InputEventType::MouseButtonDown, MouseButton::Left, *at));
            // Counted from the frame actually played, not from the script's clock.
            delayed_.emplace_back(frame + 1,
                                  Mouse(InputEventType::MouseButtonUp, MouseButton::Left, *at));
        } else {
            // The timeout runs from the frame the wait is first reached: reached at 100 with 3600
            // frames allowed, it fails at 3700.
            if (!waitingSince_)
                waitingSince_ = frame;
            if (!world.IsShown(step.name)) {
                if (frame - *waitingSince_ >= step.timeout) {
                    error_ = lineOf(step) + "wait " + step.name + ": not shown within " +
                             std::to_string(step.timeout) + " frames";
                }
                // The index has not moved, so the next frame asks about the same wait again.
                return out;
            }
            // What follows counts its frames from now.
            shift_ += frame - due;
            waitingSince_.reset();
        }
        ++next_;
    }
    return out;
}

}  // namespace platform
