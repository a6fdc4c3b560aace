-- No Bluetooth and no logind: without a desktop session (a container, a
-- chroot) the logind monitor fails and takes WirePlumber 0.4 down with it.
bluez_monitor.enabled = false
bluez_monitor.properties["with-logind"] = false
