#!/usr/bin/env python3
"""Makes the Debian package of a build and checks it.

Usage: check_package.py BUILD_FOLDER

cpack makes tessavo_<version>_<arch>.deb from the build into a scratch folder; the package must
hold both programs in /usr/bin, the pictures, templates and report layouts under
/usr/share/tessavo, the desktop file and icon, both manual pages and completions, copyright and
changelog; Depends must name the Qt, libsodium, libzip and pugixml packages (from dpkg-shlibdeps)
and Recommends the help viewer and LibreOffice; lintian (when installed) must find no error. The
package's files are then unpacked into a scratch root and its tidvarn-admin, which finds its
resources beside itself, makes a demo installation and prints the STAFF report from it.
Exits 77 (skipped) without cpack or dpkg-deb.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    build = os.path.abspath(sys.argv[1])
    for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            return SKIP
    version = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$",
                        open(os.path.join(build, "CMakeCache.txt")).read(), re.M).group(1)
    with tempfile.TemporaryDirectory() as scratch:
        made = run(["cpack", "-G", "DEB", "-B", scratch], cwd=build)
        if made.returncode != 0:
            fail("cpack failed:\n" + made.stdout + made.stderr)
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        deb = os.path.join(scratch, f"tessavo_{version}_{arch}.deb")
        if not os.path.exists(deb):
            fail(f"no {os.path.basename(deb)} among {os.listdir(scratch)}")

        files = set()
        for line in run(["dpkg-deb", "-c", deb]).stdout.splitlines():
            files.add(line.split()[-1].lstrip("."))
        wanted = [
            "/usr/bin/tidvarn", "/usr/bin/tidvarn-admin",
            "/usr/share/tessavo/pict/main.bmp", "/usr/share/tessavo/templates/salary.dotx",
            "/usr/share/tessavo/reports/STAFF.json",
            "/usr/share/applications/org.tessavo.Tidvarn.desktop",
            "/usr/share/icons/hicolor/64x64/apps/org.tessavo.Tidvarn.png",
            "/usr/share/man/man1/tidvarn.1.gz", "/usr/share/man/man1/tidvarn-admin.1.gz",
            "/usr/share/bash-completion/completions/tidvarn-admin",
            "/usr/share/bash-completion/completions/tidvarn",
            "/usr/share/doc/tessavo/copyright", "/usr/share/doc/tessavo/changelog.gz",
        ]
        missing = [f for f in wanted if f not in files]
        if missing:
            fail("the package lacks " + ", ".join(missing))
        strays = [f for f in files if f and not f.startswith("/usr/")]
        if strays:
            fail("files outside /usr: " + ", ".join(strays))

        fields = {}
        for name in ("Package", "Version", "Architecture", "Depends", "Recommends"):
            fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
        if fields["Package"] != "tessavo" or fields["Version"] != version:
            fail(f"package {fields['Package']} {fields['Version']}")
        depends = fields["Depends"]
        for library in ("libqt6widgets6", "libqt6printsupport6", "libsodium23", "libzip4",
                        "libpugixml1v5", "libc6"):
            if not re.search(r"(^|, )" + library + r"( \(|,|$)", depends):
                fail(f"Depends lacks {library}: {depends}")
        recommends = fields["Recommends"]
        if "xchm" not in recommends or "libreoffice-writer" not in recommends:
            fail(f"Recommends: {recommends}")

        if shutil.which("lintian"):
            checked = run(["lintian", "--fail-on", "error", deb])
            errors = [l for l in checked.stdout.splitlines() if l.startswith("E:")]
            if errors or checked.returncode != 0:
                fail("lintian:\n" + checked.stdout + checked.stderr)
        else:
            print("lintian is not installed: not run")

        # The installed files alone: unpacked into a root of their own.
        root = os.path.join(scratch, "root")
        run(["dpkg-deb", "-x", deb, root])
        admin = os.path.join(root, "usr/bin/tidvarn-admin")
        # A picture only the unpacked files have: init must take its pictures from there.
        shutil.copy(os.path.join(root, "usr/share/tessavo/pict/main.bmp"),
                    os.path.join(root, "usr/share/tessavo/pict/installed.bmp"))
        demo = os.path.join(scratch, "demo")
        env = dict(os.environ, TESSAVO_TODAY=os.environ.get("TESSAVO_TODAY", "20261224"),
                   QT_QPA_PLATFORM="offscreen")
        init = run([admin, "init", "--demo", demo], env=env)
        if init.returncode != 0:
            fail("init --demo from the package:\n" + init.stdout + init.stderr)
        for picture in os.listdir(os.path.join(root, "usr/share/tessavo/pict")):
            if not os.path.exists(os.path.join(demo, "PICT", picture)):
                fail(f"init did not copy {picture} from the installed pictures")
        if sorted(glob.glob(os.path.join(demo, "*.dotx"))) == []:
            fail("init copied no templates")
        pdf = os.path.join(scratch, "staff.pdf")
        report = run([admin, "report", "STAFF", demo, "--vessel", "ARCTIC STAR", "--pdf", pdf], env=env)
        if report.returncode != 0 or not os.path.getsize(pdf):
            fail("report STAFF from the package:\n" + report.stdout + report.stderr)
        version_line = run([admin, "--version"]).stdout
        if version_line != f"tidvarn-admin (Tessavo {version})\n":
            fail("--version: " + version_line)
    print(f"tessavo_{version}_{arch}.deb: files, Depends, Recommends, lintian and the installed "
          "tools checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
