"""Running the Windows build under wine from the Python tests: where wine is,
how a Linux path is named to a Windows program, and a wine folder
(WINEPREFIX) with its wineserver kept running for a batch of runs.

Debian's wine64 package puts its loader in /usr/lib/wine (/usr/bin/wine is
the package wine's, which would pull in the 32-bit wine of every foreign
architecture). A wineserver starts with the first program of a wine folder
and starts wine's own services, which keep the standard output and error
of the program that started them open for as long as the wineserver runs: a
run whose output is read to its end would wait for them. So a batch starts
the wineserver itself, and then one program with no output to hold, before
the runs whose output matters."""

import os
import shutil
import subprocess

DEBIAN_WINE = "/usr/lib/wine/wine64"


def wine_program():
    """The path of wine64, or None where wine is not installed."""
    if os.access(DEBIAN_WINE, os.X_OK):
        return DEBIAN_WINE
    return shutil.which("wine64")


def is_wine(command):
    """Whether a command line's program is wine's loader."""
    return bool(command) and os.path.basename(command[0]).startswith("wine")


def windows_path(path):
    """A Linux path as a Windows program under wine names it: drive Z: is
    the root of the Linux file system in every wine folder."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WinePrefix:
    """A wine folder, created at the first program it runs."""

    def __init__(self, folder, wine=None):
        self.folder = os.path.abspath(folder)
        self.wine = wine or wine_program()
        server = os.path.join(os.path.dirname(self.wine), "wineserver")
        self.wineserver = server if os.access(server, os.X_OK) else shutil.which("wineserver")
        self.started_server = False

    def environment(self, base):
        """base with this folder's wine settings: its WINEPREFIX, and none of
        wine's debugging messages."""
        return dict(base, WINEPREFIX=self.folder, WINEDEBUG="-all")

    def start(self, base_environment, timeout=300):
        """Starts the folder's wineserver, to run until stop(), and wine's
        services with it (creating the folder first where it is new). When a
        wineserver already runs for the folder, that one serves the runs and
        is left running."""
        environment = self.environment(base_environment)
        os.makedirs(self.folder, exist_ok=True)
        started = subprocess.run([self.wineserver, "-p"], env=environment,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, timeout=60, check=False)
        self.started_server = started.returncode == 0
        subprocess.run([self.wine, "cmd", "/c", "exit"], env=environment,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=timeout, check=False)

    def stop(self, base_environment):
        """Ends the wineserver that start() started, and wine's services."""
        if self.started_server:
            subprocess.run([self.wineserver, "-k"], env=self.environment(base_environment),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60, check=False)
            self.started_server = False
