# The two set-up commands. `make demo` installs what is missing, builds optimised and plays the demo;
# `make test` installs what is missing, builds with the sanitizers and runs every test.
JOBS ?= $(shell nproc)

.PHONY: demo test build-release build-test bench clean

build-release:
	scripts/install-deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_TESTS=OFF >/dev/null
	cmake --build build/release -j $(JOBS)

demo: build-release
	scripts/play-demo build/release

build-test:
	scripts/install-deps --test
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQS_SANITIZE=ON \
	  -DQS_WERROR=$${QS_WERROR:-OFF} -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" >/dev/null
	cmake --build build/test -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS)

bench:
	scripts/install-deps --test
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQS_TESTS=OFF -DQS_BENCH=ON >/dev/null
	cmake --build build/bench -j $(JOBS)
	scripts/run-benchmarks build/bench

clean:
	rm -rf build
