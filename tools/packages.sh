# Package lists shared by ./play and ./test.
BUILD_PACKAGES=(cmake make g++ pkg-config libbox2d-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libvorbis-dev
  fonts-dejavu-core
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev)
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev
  mono-mcs mono-runtime clang libclang-rt-14-dev)
