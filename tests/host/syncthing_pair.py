"""Two real Syncthing daemons on loopback, each with its own home, keeping one
folder the same on both sides, as two machines' daemons would; nothing
leaves 127.0.0.1 (no discovery, relays or NAT traversal)."""
import os
import socket
import subprocess
import time
import xml.etree.ElementTree as ElementTree

FOLDER_ID = "vimo"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class SyncthingPair:
    def __init__(self, root, folder_a, folder_b):
        self.homes = [os.path.join(root, "syncthing-a"), os.path.join(root, "syncthing-b")]
        self.folders = [folder_a, folder_b]
        self.ports = [free_port(), free_port()]
        self.processes = []
        self.logs = []

    def start(self):
        for home in self.homes:
            subprocess.run(["syncthing", "generate", "--home=" + home], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ids = [self._own_id(home) for home in self.homes]
        for side in (0, 1):
            self._configure(side, ids)
        for side, home in enumerate(self.homes):
            log = open(os.path.join(home, "serve.log"), "w")
            self.logs.append(log)
            env = dict(os.environ, STNODEFAULTFOLDER="1", STNOUPGRADE="1")
            self.processes.append(subprocess.Popen(
                ["syncthing", "serve", "--home=" + home, "--no-browser", "--no-restart"],
                env=env, stdout=log, stderr=subprocess.STDOUT))

    def stop(self):
        for process in self.processes:
            process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        for log in self.logs:
            log.close()

    def log_tail(self):
        tails = []
        for home in self.homes:
            with open(os.path.join(home, "serve.log")) as log:
                tails.append(home + ":\n" + "".join(log.readlines()[-15:]))
        return "\n".join(tails)

    @staticmethod
    def _own_id(home):
        config = ElementTree.parse(os.path.join(home, "config.xml")).getroot()
        return config.find("device").get("id")

    def _configure(self, side, ids):
        path = os.path.join(self.homes[side], "config.xml")
        tree = ElementTree.parse(path)
        config = tree.getroot()
        options = config.find("options")
        for name, value in (("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                            ("relaysEnabled", "false"), ("natEnabled", "false"),
                            ("urAccepted", "-1"), ("autoUpgradeIntervalH", "0"),
                            ("crashReportingEnabled", "false"),
                            ("startBrowser", "false")):
            element = options.find(name)
            if element is None:
                element = ElementTree.SubElement(options, name)
            element.text = value
        for element in options.findall("listenAddress"):
            options.remove(element)
        ElementTree.SubElement(options, "listenAddress").text = "tcp://127.0.0.1:%d" % (
            self.ports[side])
        config.find("gui").find("address").text = "127.0.0.1:%d" % free_port()
        for folder in config.findall("folder"):
            config.remove(folder)
        other = 1 - side
        device = ElementTree.SubElement(config, "device", id=ids[other], name="peer",
                                        compression="metadata", introducer="false")
        # Only A dials: two daemons dialling each other at once drop both
        # connections and try again after up to half a minute.
        ElementTree.SubElement(device, "address").text = (
            "tcp://127.0.0.1:%d" % self.ports[other] if side == 0 else "dynamic")
        folder = ElementTree.SubElement(config, "folder", id=FOLDER_ID, label="Vimo-vimo",
                                        path=self.folders[side], type="sendreceive",
                                        rescanIntervalS="5", fsWatcherEnabled="true",
                                        fsWatcherDelayS="1")
        for each in ids:
            ElementTree.SubElement(folder, "device", id=each)
        tree.write(path)
