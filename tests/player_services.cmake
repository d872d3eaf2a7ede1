# The player services' tests: device identity, the device store and the
# device tools, against scripted extensions and a loopback server.
if(TARGET player_services AND TARGET host_shell)
  qx_add_test(test_player_services ovk DIRS apis brellan android qxnotifyservice LIBS host_shell player_services qxservicetest ZLIB::ZLIB)
endif()
