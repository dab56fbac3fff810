/*
 * Joins the flat tables into one SongTemplate, resolving each figure's part set into a list of
 * figures per part. Any parts already in the record are replaced.
 */
#include "templates/TemplateTables.h"

namespace quav::templatedata
{
void fillTemplate (SongTemplate& t, const TemplateHead& head, std::span<const TrackRow, kNumTracks> tracks,
                   std::span<const PartRow> parts, std::span<const FigureRow> figures)
{
    t.name = latin1Text (head.name);
    t.description = latin1Text (head.description);
    t.bpm = head.bpm;
    t.chokeHats = head.chokeHats;

    for (size_t i = 0; i < tracks.size(); ++i)
    {
        const auto& row = tracks[i];
        // Only the pointer is kept, so the text must outlive the record.
        t.roles[i] = row.role;
        t.volume[i] = row.volume;
        t.pan[i] = row.pan;
        t.sendEcho[i] = row.sendEcho;
        t.sendSpace[i] = row.sendSpace;
        t.swing[i] = row.swing;
    }

    std::vector<SongTemplatePart> built;
    built.reserve (parts.size());
    for (size_t p = 0; p < parts.size(); ++p)
    {
        SongTemplatePart part;
        part.name = latin1Text (parts[p].name);
        part.cycles = parts[p].cycles;
        part.morph = parts[p].morph;

        std::vector<SongTemplateTrack> entries;
        // A part beyond the 32 a set can name gets no figures.
        const auto bit = p < 32 ? PartSet (1) << p : PartSet (0);
        // Index 5 tests the bit that inParts ({ 6 }) sets. Table order is kept because the writer
        // layers figures on the same track and the later one sets the sequence length.
        for (const auto& figure : figures)
            if ((figure.parts & bit) != 0)
                entries.push_back (
                    { figure.trackNumber - 1, figure.steps, figure.lastBar, figure.hitPitches, figure.barShift });
        part.tracks = std::move (entries);
        built.push_back (std::move (part));
    }
    // Moved in only when complete, so a failed allocation above never leaves a half-built part
    // list.
    t.parts = std::move (built);
}
} // namespace quav::templatedata
