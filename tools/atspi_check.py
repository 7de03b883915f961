#!/usr/bin/python3
"""Walks the accessibility tree of the running client over AT-SPI, as a screen reader sees it, and
lists the interactive elements that have no name. Exit status 1 when there is one, 2 when the
client is not on the bus."""
import sys
import time

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LINK, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_PAGE_TAB,
}


def find_client(name, seconds):
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    return None


def walk(node, path, found, seen):
    state = node.getState()
    if not state.contains(pyatspi.STATE_SHOWING):
        return
    role = node.getRole()
    # A password field is never named by Qt Quick 6.4: its description says what it is.
    name = node.description if role == pyatspi.ROLE_PASSWORD_TEXT else node.name
    label = f"{node.getRoleName()} \"{name}\""
    seen.append((path, label))
    if role in INTERACTIVE and not (name or "").strip():
        found.append(f"{path} / {node.getRoleName()}")
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, f"{path} / {child.getRoleName()}[{index}]", found, seen)


def main():
    name = sys.argv[1] if len(sys.argv) > 1 else "orvanto-plus"
    verbose = "--list" in sys.argv
    app = find_client(name, 30)
    if app is None:
        print(f"No application named {name} on the accessibility bus", file=sys.stderr)
        return 2
    found, seen = [], []
    walk(app, app.name, found, seen)
    if verbose:
        for path, label in seen:
            print(f"{path}: {label}")
    print(f"{len(seen)} elements shown, {len(found)} interactive without a name")
    for line in found:
        print(f"  no name: {line}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
