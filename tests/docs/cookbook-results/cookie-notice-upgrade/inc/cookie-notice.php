<div class="cookie-notice">
  <p>This shop keeps your cart in a cookie, and nothing else.</p>
</div>
