#!/usr/bin/env python3
"""What a screen reader finds in a program's window, through AT-SPI.

  accessible_tree.py tree PID      every gadget of the window: role|name|states|labelled by|description
  accessible_tree.py follow PID    role|name of each object of the program that gets the focus, as it
                                   gets it, for SECONDS (default 60) or until ended
  accessible_tree.py wait PID      waits until the program's window is in the tree

States are "focusable" (it can take the focus and is shown), "focused" and
"disabled".
Objects that are neither named, labelled nor focusable (the window's inner
layers) are left out; so is everything that is not shown, but a hidden
object that could take the focus is listed as a fault.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def parent_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return 0


# PID is the program's, or that of the shell that started it.
def is_program(app_pid, pid):
    return app_pid == pid or parent_of(app_pid) == pid


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and is_program(app.get_process_id(), pid):
            return app
    return None


def window(pid):
    app = application(pid)
    if app is None:
        return None
    for index in range(app.get_child_count()):
        child = app.get_child_at_index(index)
        if child is not None and child.get_role() == Atspi.Role.FRAME:
            return child
    return None


def walk(accessible):
    yield accessible
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield from walk(child)


def labelled_by(accessible):
    names = []
    for relation in accessible.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for index in range(relation.get_n_targets()):
                names.append(relation.get_target(index).get_name() or "?")
    return ",".join(names)


def line(accessible):
    states = accessible.get_state_set()
    flags = []
    if states.contains(Atspi.StateType.FOCUSABLE):
        flags.append("focusable")
    if states.contains(Atspi.StateType.FOCUSED):
        flags.append("focused")
    if not states.contains(Atspi.StateType.SENSITIVE):
        flags.append("disabled")
    description = accessible.get_description() or ""
    return "|".join([accessible.get_role_name(), accessible.get_name() or "", " ".join(flags),
                     labelled_by(accessible), description])


def tree(pid):
    frame = window(pid)
    if frame is None:
        return 1
    for accessible in walk(frame):
        if accessible is frame:
            continue
        states = accessible.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING):
            # A hidden object that can take the focus is a fault a screen
            # reader would meet: listed, marked as such.
            if states.contains(Atspi.StateType.FOCUSABLE) and accessible.get_role() != Atspi.Role.MENU_ITEM \
                    and accessible.get_role() != Atspi.Role.MENU:
                print("HIDDEN BUT FOCUSABLE: " + line(accessible))
            continue
        focusable = states.contains(Atspi.StateType.FOCUSABLE)
        if not focusable and not accessible.get_name() and not labelled_by(accessible):
            continue
        print(line(accessible))
    return 0


# What a screen reader announces as the user moves the focus: the object
# that gains it, which for a drop-down list is a part of its own.
def follow(pid, seconds=60):
    def on_focus(event):
        source = event.source
        if event.detail1 == 1 and source is not None and is_program(source.get_process_id(), pid):
            print(source.get_role_name() + "|" + (source.get_name() or ""), flush=True)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    print("following", flush=True)
    GLib.timeout_add(int(seconds * 1000), Atspi.event_quit)
    Atspi.event_main()
    return 0


def wait(pid):
    for _ in range(100):
        if window(pid) is not None:
            return 0
        time.sleep(0.1)
    return 1


if __name__ == "__main__":
    command, pid = sys.argv[1], int(sys.argv[2])
    sys.exit({"tree": tree, "follow": follow, "wait": wait}[command](pid, *map(float, sys.argv[3:])))
