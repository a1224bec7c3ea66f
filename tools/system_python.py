"""Debian's python3 for the tools that need Debian's Python packages.

A different python3 first on PATH (a virtualenv, pyenv) does not see the
packages that tools/install-deps.sh installs; `require` runs the tool again
under /usr/bin/python3 when one of its modules is missing there.
"""
import importlib
import os
import sys

SYSTEM = "/usr/bin/python3"


def require(*modules, message):
    try:
        for module in modules:
            importlib.import_module(module)
        return
    except ImportError:
        pass
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM) and os.path.exists(SYSTEM):
        os.execv(SYSTEM, [SYSTEM] + sys.argv)
    raise SystemExit(message)
