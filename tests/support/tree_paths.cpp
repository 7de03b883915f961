#include "support/tree_paths.h"

namespace testsupport {

const char *sourceDir()
{
    return ORVANTO_SOURCE_DIR;
}

const char *binaryDir()
{
    return ORVANTO_BINARY_DIR;
}

} // namespace testsupport
