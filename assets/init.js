(()=>{"use strict";document.addEventListener("DOMContentLoaded",()=>{window.ready()})})();
