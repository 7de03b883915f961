#pragma once

#include <cstdio>
#include <string>

/// Prints one figure as the machine-readable line that scripts/bench.sh collects into its table:
///   RESULT figure=<words>; ours=<number>; floor=<number or ->; unit=<unit>; goal=<goal>;
///   note=<words>
/// `goal` is "ratio<=X" (ours / floor at most X), "ours<=X" (an absolute bound) or "-". Values
/// never hold ';'. A negative `floor` prints as "-" (a figure without a floor).
inline void printResult(const std::string &figure, double ours, double floor,
    const std::string &unit, const std::string &goal, const std::string &note = {})
{
    const auto clean = [](std::string text) {
        for (char &c : text)
            c = c == ';' ? ',' : c;
        return text;
    };
    char floorText[32] = "-";
    if (floor >= 0)
        std::snprintf(floorText, sizeof floorText, "%.6g", floor);
    std::printf("RESULT figure=%s; ours=%.6g; floor=%s; unit=%s; goal=%s; note=%s\n",
        clean(figure).c_str(), ours, floorText, clean(unit).c_str(), clean(goal).c_str(),
        note.empty() ? "-" : clean(note).c_str());
    std::fflush(stdout);
}
