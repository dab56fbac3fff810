/*
 * Turns a figure's text into one character and one pitch per step. The figure is checked first,
 * then its steps are laid out, and last the pitch lists are dealt over the result.
 */
#include "templates/StepFigure.h"

#include "processor/ParamTables.h"

namespace quav
{
namespace
{
constexpr size_t kBarSteps = 16;

// An empty list means no offset, and the check also avoids a modulo by zero.
float cycled (const std::vector<float>& values, size_t index) noexcept
{
    return values.empty() ? 0.0f : values[index % values.size()];
}
} // namespace

bool isPlayableFigure (const std::string& steps)
{
    // The size limit also keeps expandFigure inside its pitch array of kNumSteps entries.
    return ! steps.empty() && steps.size() <= static_cast<size_t> (kNumSteps) &&
           steps.find_first_not_of (kStepAlphabet) == std::string::npos;
}

std::optional<ExpandedFigure> expandFigure (const SongTemplateTrack& figure)
{
    if (! isPlayableFigure (figure.steps))
        return std::nullopt;

    ExpandedFigure out;
    if (figure.steps.size() == kBarSteps)
    {
        const auto& last = figure.lastBar.size() == kBarSteps ? figure.lastBar : figure.steps;
        out.steps = figure.steps + figure.steps + figure.steps + last;
    }
    else
    {
        out.steps = figure.steps;
    }

    const auto hitPitches = parseFloatList (figure.hitPitches);
    const auto barShift = parseFloatList (figure.barShift);
    // Runs on across bar lines: three hits a bar with two pitches start the second bar on the
    // second pitch.
    size_t hit = 0;
    for (size_t j = 0; j < out.steps.size(); ++j)
    {
        if (out.steps[j] == '.')
            continue;
        const float sum = cycled (hitPitches, hit) + cycled (barShift, j / kBarSteps);
        // A list token read as a huge number must not reach a step as infinity or NaN.
        out.pitch[j] = sum == 0.0f ? 0.0f : clampOr (sum, -24.0f, 24.0f, 0.0f);
        ++hit;
    }
    return out;
}
} // namespace quav
