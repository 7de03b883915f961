#pragma once

#include <QString>

namespace testsupport {

/// The source tree and the build tree of the test programs. Only tree_paths.cpp is compiled with
/// them: every other object stays the same in any clone, and ccache shares it between clones.
const char *sourceDir();
const char *binaryDir();

/// `relative` in the build tree, e.g. "src/sim/orvanto-sim".
inline QString builtFile(const char *relative)
{
    return QString::fromUtf8(binaryDir()) + QLatin1Char('/') + QString::fromUtf8(relative);
}

} // namespace testsupport
