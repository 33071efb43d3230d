// The PNG decoder, through DecodeImage with its header checks and pixel limits.

#include "picture_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::DecodeIfFormat(data, size, "PNG");
    return 0;
}
