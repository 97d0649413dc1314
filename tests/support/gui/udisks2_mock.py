'''A stand-in for UDisks2 for the stick tests, a python-dbusmock template.

Sticks come and go through the Mock interface's AddStick and RemoveStick; CallLog gives
the Unmount and PowerOff calls in the order they came; RefuseUnmount makes a stick's
Unmount answer with a D-Bus error.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.UDisks2'
MAIN_OBJ = '/org/freedesktop/UDisks2'
MAIN_IFACE = 'org.freedesktop.UDisks2.Manager'
SYSTEM_BUS = False
IS_OBJECT_MANAGER = True

BLOCK_IFACE = 'org.freedesktop.UDisks2.Block'
FILESYSTEM_IFACE = 'org.freedesktop.UDisks2.Filesystem'
DRIVE_IFACE = 'org.freedesktop.UDisks2.Drive'

CALLS = []
REFUSALS = {}


def load(mock, _parameters):
    mock.AddProperties(MAIN_IFACE, {'Version': '2.9.4'})


def _logged(method, self, options):
    quiet = ' no-interaction' if options.get('auth.no_user_interaction') else ''
    CALLS.append(f'{method} {self.path}{quiet}')


def _unmount(self, options):
    _logged('Unmount', self, options)
    if self.path in REFUSALS:
        name, message = REFUSALS[self.path]
        raise dbus.exceptions.DBusException(message, name=name)
    self.UpdateProperties(FILESYSTEM_IFACE, {'MountPoints': dbus.Array([], signature='ay')})


def _power_off(self, options):
    _logged('PowerOff', self, options)


def _paths(name):
    return f'{MAIN_OBJ}/drives/{name}', f'{MAIN_OBJ}/block_devices/{name}1'


def _add_drive(mock, name, removable, bus):
    drive, block = _paths(name)
    mock.AddObject(drive, DRIVE_IFACE, {
        'Removable': dbus.Boolean(removable),
        'ConnectionBus': dbus.String(bus),
        'CanPowerOff': dbus.Boolean(True),
    }, [])
    mockobject.objects[drive].AddMethod(DRIVE_IFACE, 'PowerOff', 'a{sv}', '', _power_off)
    return drive, block


def _add_block(mock, drive, block, label, mount_point, version, size, system):
    mock.AddObject(block, BLOCK_IFACE, {
        'Device': dbus.ByteArray(b'/dev/' + block.rsplit('/', 1)[1].encode() + b'\0'),
        'Drive': dbus.ObjectPath(drive),
        'Size': dbus.UInt64(size),
        'IdLabel': dbus.String(label),
        'IdType': dbus.String('vfat'),
        'IdVersion': dbus.String(version),
        'HintSystem': dbus.Boolean(system),
        'HintIgnore': dbus.Boolean(False),
    }, [])
    obj = mockobject.objects[block]
    obj.AddProperties(FILESYSTEM_IFACE, {
        'MountPoints': dbus.Array([dbus.ByteArray(mount_point.encode() + b'\0')], signature='ay'),
    })
    obj.AddMethod(FILESYSTEM_IFACE, 'Unmount', 'a{sv}', '', _unmount)
    mock.object_manager_emit_added(drive)
    mock.object_manager_emit_added(block)


@dbus.service.method(MOCK_IFACE, in_signature='sssst', out_signature='')
def AddStick(self, name, label, mount_point, version, size):
    drive, block = _add_drive(self, name, True, 'usb')
    _add_block(self, drive, block, label, mount_point, version, size, False)


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def AddSystemDisk(self, name, mount_point):
    drive, block = _add_drive(self, name, False, 'ata')
    _add_block(self, drive, block, 'root', mount_point, 'FAT32', 1 << 30, True)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def RemoveStick(self, name):
    for path in reversed(_paths(name)):
        self.object_manager_emit_removed(path)
        self.RemoveObject(path)


@dbus.service.method(MOCK_IFACE, in_signature='sss', out_signature='')
def RefuseUnmount(self, name, error_name, message):
    REFUSALS[_paths(name)[1]] = (error_name, message)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def CallLog(self):
    return dbus.Array(CALLS, signature='s')
