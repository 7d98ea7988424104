#!/usr/bin/python3
# Keeps one LibreOffice running for a test program's conversions (tests/support/office/soffice):
#   office_keeper.py SOFFICE FOLDER OWNER_PID
# Starts SOFFICE headless over FOLDER/profile and vetoes the office's end, which it would
# otherwise take after the first conversion handed to it. Writes "<own pid> <office pid>" to
# FOLDER.ready once the office answers, and ends when it does not within a minute. Ends the office
# when the owner (the test program) ends, FOLDER.stop appears (the office makes way for
# another) or a file "stop" beside FOLDER does (the program's end), then removes FOLDER and,
# last, FOLDER.ready.
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

import uno
import unohelper
from com.sun.star.frame import TerminationVetoException, XTerminateListener


class KeepRunning(unohelper.Base, XTerminateListener):
    def queryTermination(self, event):
        raise TerminationVetoException()

    def notifyTermination(self, event):
        pass

    def disposing(self, event):
        pass


def end_office(desktop, listener):
    try:
        desktop.removeTerminateListener(listener)
        desktop.terminate()
    except Exception:
        pass


def running(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def main():
    soffice, folder, owner = sys.argv[1], sys.argv[2], int(sys.argv[3])
    stop = os.path.join(os.path.dirname(folder), "stop")
    pipe = "qvtestoffice%d" % os.getpid()
    office = subprocess.Popen(
        [soffice, "--headless", "--invisible", "--norestore", "--nologo",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(folder + "/profile"),
         "--accept=pipe,name=%s;urp;" % pipe],
        stdin=subprocess.DEVNULL, start_new_session=True)
    desktop = None
    listener = KeepRunning()
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        context = None
        deadline = time.monotonic() + 60
        while context is None and time.monotonic() < deadline and office.poll() is None:
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            except Exception:
                time.sleep(0.1)
        if context is None:
            return 1
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        desktop.addTerminateListener(listener)
        # The office's own process: oosplash starts soffice.bin and waits for it.
        with open(folder + ".ready.tmp", "w") as ready:
            ready.write("%d %d\n" % (os.getpid(), office.pid))
        os.rename(folder + ".ready.tmp", folder + ".ready")
        while (running(owner) and office.poll() is None and not os.path.exists(stop)
               and not os.path.exists(folder + ".stop")):
            time.sleep(0.2)
    finally:
        if office.poll() is None and desktop is not None:
            # An office that hangs does not answer: it is killed after a while.
            ending = threading.Thread(target=end_office, args=(desktop, listener), daemon=True)
            ending.start()
            ending.join(20)
            try:
                office.wait(timeout=20)
            except subprocess.TimeoutExpired:
                pass
        if office.poll() is None:
            # The whole group: the launcher and the office process it started.
            os.killpg(office.pid, signal.SIGKILL)
            office.wait()
        shutil.rmtree(folder, ignore_errors=True)
        try:
            os.remove(folder + ".ready")
        except OSError:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
