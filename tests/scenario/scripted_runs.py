"""Shared by the scripted-run tests: headless runs of an input script, read through their reports."""
import json
import os
import subprocess
import sys
import tempfile


class Runs:
    def __init__(self, binary, *always):
        self.binary = binary
        self.always = always  # arguments every run takes
        self.work = tempfile.mkdtemp()
        self.failures = []

    def run(self, name, events, *args):
        script = os.path.join(self.work, name + ".json")
        with open(script, "w") as f:
            json.dump({"events": events}, f)
        report = os.path.join(self.work, name + ".report.json")
        cmd = [self.binary, "--headless", "--home", os.path.join(self.work, "home-" + name), "--input", script,
               "--report", report, *self.always, *args]
        done = subprocess.run(cmd, capture_output=True, text=True)
        if done.returncode != 0:
            self.failures.append(f"{name}: exited {done.returncode}: {done.stderr.strip()}")
            return {}
        with open(report) as f:
            return json.load(f)

    def expect(self, name, what, ok):
        if not ok:
            self.failures.append(f"{name}: {what}")

    def finish(self):
        for f in self.failures:
            print("FAIL:", f)
        print(f"{0 if self.failures else 1} passed, {1 if self.failures else 0} failed")
        sys.exit(1 if self.failures else 0)
