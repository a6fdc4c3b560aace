-- The test kit's WirePlumber 0.4 (Debian 12): only the null sink the tests
-- make, no sound cards or cameras of the machine.
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
