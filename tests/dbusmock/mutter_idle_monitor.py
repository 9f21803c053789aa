'''A stand-in for GNOME's idle monitor: GetIdletime answers what the test set
with SetIdletime (milliseconds).'''

BUS_NAME = 'org.gnome.Mutter.IdleMonitor'
MAIN_OBJ = '/org/gnome/Mutter/IdleMonitor/Core'
MAIN_IFACE = 'org.gnome.Mutter.IdleMonitor'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.idletime = int(parameters.get('idletime', 0))
    mock.AddMethods(MAIN_IFACE, [
        ('GetIdletime', '', 't', 'ret = self.idletime'),
        ('SetIdletime', 't', '', 'self.idletime = args[0]'),
    ])
