// Sonvale: the sound library's public interface in one include.
#pragma once

#include "IAudioStream.h"
#include "IAudioStreamLoader.h"
#include "IFileFactory.h"
#include "ISound.h"
#include "ISoundEngine.h"
#include "ISoundSource.h"
#include "SAudioStreamFormat.h"
#include "sonvaleTypes.h"
