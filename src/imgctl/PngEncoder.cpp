// PNG through the Windows Imaging Component: lossless, 24-bit BGR.
#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstring>

#include "ImgctlInternal.h"
#include "shared/win32/Handles.h"

namespace orb::imgctl {
namespace {

using Microsoft::WRL::ComPtr;

// Our pixels carry an unused fourth byte that is 0, which a 32-bit PNG would take as fully
// transparent: the file gets the three colour bytes only.
std::vector<std::uint8_t> ToBgr(const Bitmap& bitmap, UINT stride) {
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(stride) * static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* in = bitmap.Row(y);
        std::uint8_t* out = bgr.data() + static_cast<std::size_t>(stride) * static_cast<std::size_t>(y);
        for (int x = 0; x < bitmap.width; ++x) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            in += 4;
            out += 3;
        }
    }
    return bgr;
}

bool ReadStream(IStream* stream, std::vector<std::uint8_t>& bytes) {
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart == 0 ||
        stat.cbSize.QuadPart > 0x7FFFFFFFull) {
        return false;
    }
    HGLOBAL memory = nullptr;
    if (FAILED(::GetHGlobalFromStream(stream, &memory)) || memory == nullptr) return false;
    const void* data = ::GlobalLock(memory);
    if (data == nullptr) return false;
    bytes.assign(static_cast<const std::uint8_t*>(data),
                 static_cast<const std::uint8_t*>(data) + static_cast<std::size_t>(stat.cbSize.QuadPart));
    ::GlobalUnlock(memory);
    return true;
}

}  // namespace

bool EncodePng(const Bitmap& bitmap, std::vector<std::uint8_t>& bytes) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return false;
    const std::uint64_t stride = static_cast<std::uint64_t>(bitmap.width) * 3;
    const std::uint64_t size = stride * static_cast<std::uint64_t>(bitmap.height);
    if (size > 0x7FFFFFFFull) return false;  // WIC takes the buffer size as a 32-bit count

    const win32::ComScope com;  // for the duration of one encode
    if (!com.Usable()) return false;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return false;
    ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return false;
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder))) return false;
    if (FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) return false;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    if (FAILED(encoder->CreateNewFrame(&frame, &options))) return false;
    if (FAILED(frame->Initialize(options.Get()))) return false;
    if (FAILED(frame->SetSize(static_cast<UINT>(bitmap.width), static_cast<UINT>(bitmap.height)))) return false;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return false;

    std::vector<std::uint8_t> bgr = ToBgr(bitmap, static_cast<UINT>(stride));
    if (FAILED(frame->WritePixels(static_cast<UINT>(bitmap.height), static_cast<UINT>(stride),
                                  static_cast<UINT>(bgr.size()), bgr.data()))) {
        return false;
    }
    if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return false;
    return ReadStream(stream.Get(), bytes);
}

}  // namespace orb::imgctl
