'''A stand-in for the desktop portal's GlobalShortcuts interface, as KDE
Plasma's portal answers it: requests are answered by a Response signal on the
request object named after the caller and its token; the "user" confirms the
binding as `trigger` (a parameter), or refuses it when `refuse` is set.
Press(id) plays a press of a bound shortcut.'''

import dbus
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.GlobalShortcuts'
SYSTEM_BUS = False
MOCK_IFACE = 'org.freedesktop.DBus.Mock'


def load(mock, parameters):
    mock.trigger = parameters.get('trigger', 'Alt+Shift+A')
    mock.refuse = bool(parameters.get('refuse', False))
    mock.sessions = []
    mock.bound = {}
    mock.AddProperties(MAIN_IFACE, {'version': dbus.UInt32(1)})


def _caller_part(sender):
    return sender[1:].replace('.', '_')


def _answer_later(mock, path, code, results):
    '''The Response comes after the call's reply, as a real portal sends it.'''
    def emit():
        mock.EmitSignalDetailed('org.freedesktop.portal.Request', 'Response', 'ua{sv}',
                                [dbus.UInt32(code), dbus.Dictionary(results, signature='sv')],
                                {'path': dbus.ObjectPath(path)})
        return False
    GLib.timeout_add(20, emit)


@dbus.service.method(MAIN_IFACE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
def CreateSession(self, options, sender=None):
    caller = _caller_part(sender)
    request = '%s/request/%s/%s' % (MAIN_OBJ, caller, options['handle_token'])
    session = '%s/session/%s/%s' % (MAIN_OBJ, caller, options['session_handle_token'])
    if session not in self.sessions:
        self.AddObject(session, 'org.freedesktop.portal.Session', {}, [('Close', '', '', '')])
    self.sessions.append(session)
    _answer_later(self, request, 0, {'session_handle': dbus.String(session)})
    return dbus.ObjectPath(request)


@dbus.service.method(MAIN_IFACE, in_signature='oa(sa{sv})sa{sv}', out_signature='o',
                     sender_keyword='sender')
def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
    request = '%s/request/%s/%s' % (MAIN_OBJ, _caller_part(sender), options['handle_token'])
    if self.refuse:
        _answer_later(self, request, 1, {})
        return dbus.ObjectPath(request)
    confirmed = []
    for shortcut_id, properties in shortcuts:
        self.bound[str(shortcut_id)] = str(session)
        confirmed.append(dbus.Struct((shortcut_id, dbus.Dictionary({
            'description': properties['description'],
            'trigger_description': dbus.String(self.trigger)}, signature='sv')),
            signature='sa{sv}'))
    _answer_later(self, request, 0, {'shortcuts': dbus.Array(confirmed, signature='(sa{sv})')})
    return dbus.ObjectPath(request)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def Press(self, shortcut_id):
    session = self.bound.get(shortcut_id)
    if session is None:
        return
    for member in ('Activated', 'Deactivated'):
        self.EmitSignal(MAIN_IFACE, member, 'osta{sv}',
                        [dbus.ObjectPath(session), shortcut_id, dbus.UInt64(0),
                         dbus.Dictionary({}, signature='sv')])
