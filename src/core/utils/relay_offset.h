#pragma once

class Camera;

/// The server port of a relay: on a "P7304" server that also powers the cameras, the first two
/// ports are taken, so the relays start at port 2.
int relayOffset(const Camera &camera, int relay);
