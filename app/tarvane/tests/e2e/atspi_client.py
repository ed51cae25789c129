#!/usr/bin/python3
"""An assistive-technology client for the accessibility tests: it reads the
editor's tree from the AT-SPI registry on the session bus, as a screen reader
does, and asks for what a user of one asks for.

    atspi_client.py PID dump              every object, one JSON line each
    atspi_client.py PID set PATH VALUE    sets the value of the object at PATH
    atspi_client.py PID do PATH ACTION    runs the named action of that object

PID picks the application; PATH is the child indexes from it, joined with
'.'. Errors go to standard error with a non-zero exit.
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def application(pid):
    desktop = Atspi.get_desktop(0)
    seen = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        if app.get_process_id() == pid:
            return app
        seen.append(f"{app.get_name()} ({app.get_process_id()})")
    raise SystemExit(f"no application with process id {pid} on the accessibility bus; "
                     f"there are: {', '.join(seen) or 'none'}")


def at(app, path):
    node = app
    for index in filter(None, path.split(".")):
        node = node.get_child_at_index(int(index))
        if node is None:
            raise SystemExit(f"no object at {path}")
    return node


def describe(node, path):
    record = {"path": path, "role": node.get_role_name(), "name": node.get_name(),
              "description": node.get_description(),
              "states": sorted(state.value_nick for state in node.get_state_set().get_states())}
    interfaces = node.get_interfaces()
    if "Component" in interfaces:
        box = node.get_component_iface().get_extents(Atspi.CoordType.WINDOW)
        record["extents"] = [box.x, box.y, box.width, box.height]
    if "Value" in interfaces:
        value = node.get_value_iface()
        record.update(value=value.get_current_value(), minimum=value.get_minimum_value(),
                      maximum=value.get_maximum_value(), step=value.get_minimum_increment())
    if "Action" in interfaces:
        actions = node.get_action_iface()
        record["actions"] = [actions.get_action_name(i) for i in range(actions.get_n_actions())]
    if "Text" in interfaces:
        text = node.get_text_iface()
        record["text"] = text.get_text(0, text.get_character_count())
    return record


def dump(node, path, out):
    out.append(describe(node, path))
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            dump(child, f"{path}.{i}" if path else str(i), out)


def main():
    pid, command, *rest = sys.argv[1:]
    app = application(int(pid))
    if command == "dump":
        out = []
        dump(app, "", out)
        for record in out:
            print(json.dumps(record))
    elif command == "set":
        path, value = rest
        if not at(app, path).get_value_iface().set_current_value(float(value)):
            raise SystemExit(f"setting {path} to {value} failed")
    elif command == "do":
        path, name = rest
        actions = at(app, path).get_action_iface()
        names = [actions.get_action_name(i) for i in range(actions.get_n_actions())]
        if name not in names or not actions.do_action(names.index(name)):
            raise SystemExit(f"action {name} of {path} failed (it has {names})")
    else:
        raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    main()
