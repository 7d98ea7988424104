#!/usr/bin/python3
# Opens a password-protected document in LibreOffice headless (over UNO) and saves its
# text, for the tests of the packages we encrypt:
#   libreoffice_password.py SOURCE TARGET.txt PASSWORD
# A spreadsheet goes to TARGET.csv (comma-separated, UTF-8).
# Exits 2 when the document cannot be opened (a wrong password), 3 when LibreOffice does
# not answer.
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    source, target, password = sys.argv[1:4]
    profile = tempfile.mkdtemp(prefix="qvlo")
    pipe = "qvtest%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
         "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop = None
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        context = None
        for _ in range(240):
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                time.sleep(0.25)
        if context is None:
            return 3
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        url = uno.systemPathToFileUrl(os.path.abspath(source))
        try:
            document = desktop.loadComponentFromURL(
                url, "_blank", 0, (prop("Hidden", True), prop("Password", password)))
        except Exception as error:
            print(error, file=sys.stderr)
            document = None
        if document is None:
            return 2
        try:
            if target.endswith(".csv"):
                options = (prop("FilterName", "Text - txt - csv (StarCalc)"),
                           prop("FilterOptions", "44,34,76,1"))
            else:
                options = (prop("FilterName", "Text (encoded)"),
                           prop("FilterOptions", "UTF8,LF"))
            document.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)), options)
        finally:
            document.close(True)
        return 0
    finally:
        if desktop is not None:
            try:
                desktop.terminate()
            except Exception:
                pass
        try:
            office.wait(timeout=60)
        except subprocess.TimeoutExpired:
            office.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
