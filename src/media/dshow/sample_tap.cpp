#include "media/dshow/sample_tap.h"

#include <qedit.h>

#include <atomic>

// The grabber's class id comes with the platform's library of DirectShow ids; its header
// declares only the interfaces.
EXTERN_C const CLSID CLSID_SampleGrabber;

namespace media {
namespace {

// A stream time of 100 ns units.
constexpr PlayProgress::Time FromReferenceTime(LONGLONG time) {
  return PlayProgress::Time(time * 100);
}

constexpr LONGLONG kNothing = -1;

}  // namespace

// Any thread. Counts its own references; the grabber holds one while it is set.
class SampleTap::Callback final : public ISampleGrabberCB {
 public:
  std::atomic<LONGLONG> delivered{kNothing};

  ::HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISampleGrabberCB)) {
      *out = static_cast<ISampleGrabberCB*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // A picture without a stop time ends where it starts.
  ::HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample* sample) override {
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    const ::HRESULT timed = sample->GetTime(&start, &stop);
    if (timed == S_OK) {
      delivered = stop;
    } else if (timed == VFW_S_NO_STOP_TIME) {
      delivered = start;
    }
    return S_OK;
  }
  ::HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE*, LONG) override { return E_NOTIMPL; }

 private:
  std::atomic<ULONG> references_{1};
};

SampleTap::SampleTap() : callback_(new Callback) {
  CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                   filter_.PutVoid());
  ComPtr<ISampleGrabber> grabber = filter_.As<ISampleGrabber>(IID_ISampleGrabber);
  if (!grabber) {
    filter_.Reset();
    return;
  }
  AM_MEDIA_TYPE video{};
  video.majortype = MEDIATYPE_Video;
  grabber->SetMediaType(&video);
  grabber->SetBufferSamples(FALSE);
  grabber->SetOneShot(FALSE);
  grabber->SetCallback(callback_, 0);
}

SampleTap::~SampleTap() {
  callback_->Release();
}

std::optional<PlayProgress::Time> SampleTap::Delivered() const {
  const LONGLONG delivered = callback_->delivered;
  if (delivered == kNothing) return std::nullopt;
  return FromReferenceTime(delivered);
}

void SampleTap::Forget() {
  callback_->delivered = kNothing;
}

}  // namespace media
