// The JPEG gate: every marker segment walked as libjpeg's marker reader (jdmarker.c) and its input
// controller (jdinput.c) read them, without decoding the entropy-coded data. Names in comments are
// libjpeg's (jpeglib.h, jmorecfg.h, jdmarker.c, jdinput.c, jdhuff.c, jdphuff.c) and FLTK's Fl_JPEG_Image.
#include "resources/ImageGate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "resources/ImageGateBytes.h"

using namespace imageGate;

namespace {

// jpeglib.h's limits, the same in libjpeg-turbo 2.1.5 and 3.1.3.
const int kQuantTables = 4;        // NUM_QUANT_TBLS
const int kHuffmanTables = 4;      // NUM_HUFF_TBLS
const int kLargestSampling = 4;    // MAX_SAMP_FACTOR
const int kBlocksInUnit = 10;      // D_MAX_BLOCKS_IN_MCU
// The lowest coefficient bit a progressive scan may code: start_pass_phuff_decoder refuses Al > 13.
const int kLowestCoefficientBit = 13;

struct JpegComponent {
    int id, across, down, quantTable;
    bool quantTaken = false;   // latch_quant_tables takes a component's table at its first scan
    bool scanned = false;
};

// A Huffman table as jpeg_make_d_derived_tbl builds it from 16 code counts and its symbols: no length
// may run out of codes (the all-ones code is not one), and a DC table's symbols are bit counts up to 15.
bool huffmanTableSound(const unsigned char* counts, const unsigned char* symbols, int symbolCount, bool dc)
{
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        code += counts[length - 1];
        if (code >= (1u << length))
            return false;
        code <<= 1;
    }
    for (int i = 0; dc && i < symbolCount; ++i)
        if (symbols[i] > 15)
            return false;
    return true;
}

// What the markers up to now have set.
struct JpegState {
    bool frame = false, progressive = false;
    std::vector<JpegComponent> components;
    bool quant[kQuantTables] = {}, dcTable[kHuffmanTables] = {}, acTable[kHuffmanTables] = {};
    int scans = 0;
    long width = 0, height = 0;
};

bool readFrame(JpegState& s, int marker, const std::vector<unsigned char>& seg, long fileLength, long largestSide)
{
    if (s.frame || seg.size() < 6)
        return false;
    s.frame = true;
    s.progressive = marker == 0xC2;
    s.height = bigEndian16(&seg[1]);
    s.width = bigEndian16(&seg[3]);
    const size_t count = seg[5];
    // get_sof: one frame, 8-bit samples, no empty side, the length its components need. FLTK asks for
    // RGB, which jinit_color_deconverter gives from one (grey) or three components, not two or four (CMYK).
    if (seg[0] != 8 || (count != 1 && count != 3) || seg.size() != 6 + 3 * count ||
        !sideWithin(s.width, largestSide) || !sideWithin(s.height, largestSide))
        return false;
    int mostAcross = 1, mostDown = 1;
    for (size_t c = 0; c < count; ++c) {
        const JpegComponent component{seg[6 + 3 * c], seg[7 + 3 * c] >> 4, seg[7 + 3 * c] & 15, seg[8 + 3 * c]};
        // initial_setup: sampling factors 1 to MAX_SAMP_FACTOR; latch_quant_tables: table below NUM_QUANT_TBLS.
        if (component.across < 1 || component.across > kLargestSampling || component.down < 1 ||
            component.down > kLargestSampling || component.quantTable >= kQuantTables)
            return false;
        s.components.push_back(component);
        mostAcross = std::max(mostAcross, component.across);
        mostDown = std::max(mostDown, component.down);
    }
    // Every 8 x 8 block of every component costs at least one bit of Huffman code (its DC difference),
    // however the scans are arranged: the greatest ratio is one bit per block.
    uint64_t blocks = 0;
    for (const JpegComponent& c : s.components) {
        // jinit_upsampler scales a component up by whole factors only ("Fractional sampling not implemented").
        if (mostAcross % c.across != 0 || mostDown % c.down != 0)
            return false;
        const uint64_t columns = (s.width * c.across + mostAcross - 1) / mostAcross;
        const uint64_t rows = (s.height * c.down + mostDown - 1) / mostDown;
        blocks += ((columns + 7) / 8) * ((rows + 7) / 8);
    }
    return static_cast<uint64_t>(fileLength) * 8 >= blocks;
}

bool readHuffmanTables(JpegState& s, const std::vector<unsigned char>& seg)
{
    size_t at = 0;
    while (seg.size() - at > 16) {
        const int kind = seg[at] >> 4, slot = seg[at] & 15;
        const unsigned char* counts = &seg[at + 1];
        size_t symbols = 0;
        for (int i = 0; i < 16; ++i)
            symbols += counts[i];
        at += 17;
        // get_dht: at most 256 symbols, class 0 (DC) or 1 (AC), a slot below NUM_HUFF_TBLS.
        if (symbols > 256 || symbols > seg.size() - at || kind > 1 || slot >= kHuffmanTables ||
            !huffmanTableSound(counts, seg.data() + at, static_cast<int>(symbols), kind == 0))
            return false;
        (kind == 0 ? s.dcTable : s.acTable)[slot] = true;
        at += symbols;
    }
    return at == seg.size();
}

bool readQuantTables(JpegState& s, const std::vector<unsigned char>& seg)
{
    for (size_t at = 0; at < seg.size();) {
        const int precision = seg[at] >> 4, slot = seg[at] & 15;
        const size_t bytes = precision == 0 ? 64 : 128;
        // get_dqt: a slot below NUM_QUANT_TBLS and all 64 values; a precision other than 8 or 16 bits
        // is refused too, though get_dqt reads it as 16 bits.
        if (precision > 1 || slot >= kQuantTables || seg.size() - at - 1 < bytes)
            return false;
        s.quant[slot] = true;
        at += 1 + bytes;
    }
    return true;
}

// A scan header: its components, their tables, and the part of the coefficients it codes.
bool readScan(JpegState& s, const std::vector<unsigned char>& seg)
{
    if (seg.empty())
        return false;
    const size_t count = seg[0];
    // get_sos: at least one component and the length they need (MAX_COMPS_IN_SCAN, 4, is never reached:
    // the frame has at most 3 components and a scan names each once); kMostJpegScans is our own bound.
    if (count < 1 || seg.size() != 4 + 2 * count || ++s.scans > kMostJpegScans)
        return false;
    const int first = seg[1 + 2 * count], last = seg[2 + 2 * count];
    const int high = seg[3 + 2 * count] >> 4, low = seg[3 + 2 * count] & 15;
    int blocksPerUnit = 0;
    for (size_t i = 0, next = 0; i < count; ++i) {
        // The scan names its components in the frame's order, each once (get_sos refuses an unknown or
        // repeated one; the order is our own rule). get_sos takes the first component of an id: a second
        // one of the same id is never scanned.
        size_t index = 0;
        while (index < s.components.size() && s.components[index].id != seg[1 + 2 * i])
            ++index;
        if (index < next || index == s.components.size())
            return false;
        next = index + 1;
        JpegComponent* component = &s.components[index];
        blocksPerUnit += component->across * component->down;
        const int dc = seg[2 + 2 * i] >> 4, ac = seg[2 + 2 * i] & 15;
        if (s.progressive) {
            // start_pass_phuff_decoder: a first DC scan needs its DC table, an AC scan its AC table; DC
            // refinement needs none.
            if ((first == 0 && high == 0 && (dc >= kHuffmanTables || !s.dcTable[dc])) ||
                (first != 0 && (ac >= kHuffmanTables || !s.acTable[ac])))
                return false;
        } else {
            // start_pass_huff_decoder: both tables defined. Each component in one scan only: our own rule.
            if (component->scanned || dc >= kHuffmanTables || ac >= kHuffmanTables || !s.dcTable[dc] ||
                !s.acTable[ac])
                return false;
            component->scanned = true;
        }
        if (!component->quantTaken && !s.quant[component->quantTable])
            return false;
        component->quantTaken = true;
    }
    if (count > 1 && blocksPerUnit > kBlocksInUnit)   // per_scan_setup: D_MAX_BLOCKS_IN_MCU
        return false;
    // Sequential: the whole band at full precision (start_pass_huff_decoder only warns otherwise).
    if (!s.progressive)
        return first == 0 && last == 63 && high == 0 && low == 0;
    // start_pass_phuff_decoder: a DC scan codes coefficient 0 alone; an AC scan one component's band
    // within 1..63; a refinement lowers the bit position by one, down to kLowestCoefficientBit.
    const bool bandSound = first == 0 ? last == 0 : first <= last && last <= 63 && count == 1;
    return bandSound && (high == 0 || low == high - 1) && low <= kLowestCoefficientBit;
}

// Skips a scan's entropy-coded data: stuffed zero bytes, fill bytes and restart markers belong to it.
// Gives the marker that ends it, or EOF.
int skipScanData(FILE* file)
{
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        if (c != 0xFF)
            continue;
        do
            c = std::getc(file);
        while (c == 0xFF);
        if (c == EOF || (c != 0 && (c < 0xD0 || c > 0xD7)))
            return c;
    }
    return EOF;
}

} // namespace

GateResult jpegGate(FILE* file, long largestSide)
{
    const long length = file ? streamLength(file) : -1;
    unsigned char start[2];
    if (length < 0 || !readBytes(file, start, 2) || start[0] != 0xFF || start[1] != 0xD8)
        return {};
    JpegState s;
    // libjpeg ends the image at EOI, or at the end of the file, where jpeg_stdio_src's
    // fill_input_buffer supplies one.
    auto end = [&s]() {
        return s.scans > 0 ? GateResult{GateVerdict::Passed, s.width, s.height} : GateResult{};
    };
    const int kNone = -2;
    int marker = kNone;   // the marker (or EOF) that ended a scan's data, already read
    for (std::vector<unsigned char> segment;;) {
        if (marker == kNone) {
            int c = std::getc(file);
            if (c == EOF)
                return end();
            if (c != 0xFF)
                return {};
            while ((c = std::getc(file)) == 0xFF) {}   // fill bytes
            marker = c;
        }
        const int m = marker;
        marker = kNone;
        if (m == EOF || m == 0xD9)
            return end();
        if (m >= 0xD0 && m <= 0xD7)   // a restart marker out of place: read_markers passes over it
            continue;
        const bool frame = m == 0xC0 || m == 0xC1 || m == 0xC2;
        const bool skipped = (m >= 0xE0 && m <= 0xEF) || m == 0xFE;   // application data, comments
        unsigned char field[2];
        if (!readBytes(file, field, 2) || bigEndian16(field) < 2)
            return {};
        const uint32_t size = bigEndian16(field) - 2;
        // A segment skipped past the end leaves nothing to read: the image ends there, as in libjpeg.
        if (skipped) {
            if (std::fseek(file, size, SEEK_CUR) != 0)
                return {};
            continue;
        }
        segment.resize(size);
        if (!readBytes(file, segment.data(), size))
            return {};
        bool sound = true;
        if (frame)
            sound = readFrame(s, m, segment, length, largestSide);
        else if (m == 0xC4)
            sound = readHuffmanTables(s, segment);
        else if (m == 0xDB)
            sound = readQuantTables(s, segment);
        else if (m == 0xDD)
            sound = size == 2;   // get_dri: the restart interval, 2 bytes
        else if (m == 0xDA) {
            sound = readScan(s, segment);
            marker = skipScanData(file);
        } else {
            // Anything else is refused: a second SOI (read_markers: JERR_SOI_DUPLICATE), lossless and
            // hierarchical frames and unknown markers (JERR_UNKNOWN_MARKER), and arithmetic coding
            // (0xC9-0xCB and its 0xCC tables), which Debian's libjpeg reads but the gate does not check.
            return {};
        }
        if (!sound)
            return {};
    }
}

