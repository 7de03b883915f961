#pragma once

/// Whether OpenGL here is a rasterizer running on the processor (Mesa's llvmpipe and the like):
/// no GPU, as under a virtual display, a remote desktop or a virtual machine. Asked once, of a
/// context of our own on the GUI thread; false when OpenGL cannot be opened at all.
bool openGlIsEmulated();

/// Chooses how windows draw; once the application exists, before its first window. OpenGL, which
/// libmpv draws into and the web engine shares, wherever a GPU runs it. Without one, Qt Quick's
/// own software renderer: it paints with Qt's raster engine where llvmpipe would run OpenGL's
/// shaders on the processor, at half the processor's time on a wall of cameras and none of
/// llvmpipe's memory. QT_QUICK_BACKEND, when set, is the user's choice and Qt's.
void chooseGraphicsApi();

/// Frees what Qt Quick's software renderer (Qt 6.4) still holds once the last window has gone.
/// That renderer frees the texture of an image that went only at the end of a later frame, and
/// nothing when its windows go: what it holds when the application ends is lost. Objects whose
/// deletion is pending (items a window's views had let go) go first, then one frame is drawn for a
/// window that is never shown. Nothing is drawn on other renderers.
void releaseSoftwareSceneTextures();

class QQuickWindow;

/// Works around Qt Quick's software renderer (Qt 6.4), which draws a node added under a plain
/// node at the window's origin, without its ancestors' position, clip and opacity: Material's
/// ripples, shown on hover and press, appear in the window's corner. Before each frame of
/// `window`, every node's state is derived again from the root; the whole window is then painted
/// with each frame. Nothing is done on other renderers.
void repairSoftwareScene(QQuickWindow *window);
