// The JPEG gate: libjpeg decodes the file as Fl_JPEG_Image has it decoded (RGB out, every scanline, then
// jpeg_finish_decompress), with an error handler that jumps back here and warnings kept quiet, as FLTK's.
#include "resources/ImageGate.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "resources/ImageGateBytes.h"

using namespace imageGate;

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;   // first, so that libjpeg's pointer to it is a pointer to the whole
    jmp_buf back;
};

void failed(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1); }
void quiet(j_common_ptr) {}

// Called while libjpeg takes in the data, at least once per scan: the work of each scan is a walk over
// every block of its components, so the scan count bounds it.
void countScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMostJpegScans)
        failed(info);
}

// Every 8 x 8 block of every component costs at least one bit of entropy-coded data (its DC
// difference's code) in the scan that first codes it, so a file shorter than a bit per block cannot
// hold the image; libjpeg would fill the rest and decode all of it.
bool longEnoughFor(const jpeg_decompress_struct& info, long length)
{
    uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c)
        blocks += uint64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    return uint64_t(length) * 8 >= blocks;
}

// Decodes the whole file into `row`, one scanline reused. No C++ object lives in this frame, so the
// long jump from libjpeg skips no destructor.
GateResult readJpeg(FILE* file, long length, long largestSide, std::vector<unsigned char>& row)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = failed;
    errors.manager.output_message = quiet;
    progress.progress_monitor = countScans;
    jpeg_create_decompress(&info);
    // Set before the jump can happen, read after it: volatile, so the jump cannot lose it.
    volatile bool decoded = false;
    if (setjmp(errors.back) == 0) {
        jpeg_stdio_src(&info, file);
        info.progress = &progress;
        jpeg_read_header(&info, TRUE);   // every marker up to the first scan
        info.quantize_colors = FALSE;
        info.out_color_space = JCS_RGB;
        info.out_color_components = 3;
        jpeg_calc_output_dimensions(&info);
        if (sideWithin(info.output_width, largestSide) && sideWithin(info.output_height, largestSide) &&
            longEnoughFor(info, length)) {
            row.resize(static_cast<size_t>(info.output_width) * 3);
            JSAMPROW rowPointer = row.data();
            jpeg_start_decompress(&info);   // a file of several scans is taken in whole here
            while (info.output_scanline < info.output_height)
                jpeg_read_scanlines(&info, &rowPointer, 1);
            jpeg_finish_decompress(&info);   // reads on to the end of the image
            decoded = true;
        }
    }
    const GateResult result = decoded ? GateResult{GateVerdict::Passed, long(info.output_width), long(info.output_height)}
                                      : GateResult{};
    jpeg_destroy_decompress(&info);
    return result;
}

} // namespace

GateResult jpegGate(FILE* file, long largestSide)
{
    const long length = file ? streamLength(file) : -1;
    if (length < 0)
        return {};
    std::vector<unsigned char> row;
    return readJpeg(file, length, largestSide, row);
}
